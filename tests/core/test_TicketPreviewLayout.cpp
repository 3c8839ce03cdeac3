// Where the ticket preview's picture and company list go, without widgets.
#include <gtest/gtest.h>

#include "core/TicketPreviewLayout.h"

using Layout = TicketPreviewLayout;

TEST(TicketPreviewLayout, PictureAsDrawnOrScaledDownAndTheCompaniesBelowIt) {
    const QSize area(Layout::kWidth, 251);  // as the panel holds it
    // Room: 241 - 16 wide, 251 - 26 - 28 high.
    EXPECT_EQ(Layout::pictureRoom(area), QSize(225, 197));
    struct Case {
        QSize drawn;
        QSize shown;
        int companyTop;
    };
    const Case cases[] = {
        {{220, 93}, {220, 93}, 144},    // the designed picture: the list at its place
        {{200, 110}, {200, 110}, 144},  // ends at 135: still above 144
        {{200, 130}, {200, 130}, 160},  // ends at 155: the list goes below it
        {{225, 197}, {225, 197}, 227},  // just fits the room
        {{450, 100}, {225, 50}, 144},   // too wide: half as large
        {{100, 394}, {50, 197}, 227},   // too high: held to the room's height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawn.width() << "x" << c.drawn.height());
        const Layout::Parts parts = Layout::place(c.drawn, area);
        EXPECT_EQ(parts.picture, QRect(QPoint(Layout::kPictureLeft, Layout::kPictureTop), c.shown));
        EXPECT_EQ(parts.companies, QRect(Layout::kCompanyLeft, c.companyTop, Layout::kCompanyWidth,
                                         Layout::kCompanyHeight));
        EXPECT_LT(parts.picture.bottom(), parts.companies.top());
    }
    // An area with no room shows the picture as drawn.
    EXPECT_EQ(Layout::place({220, 93}, {10, 10}).picture.size(), QSize(220, 93));
}

TEST(TicketPreviewLayout, ASavedPictureEndsInPng) {
    EXPECT_EQ(Layout::pngPath("/tmp/ticket"), "/tmp/ticket.png");
    EXPECT_EQ(Layout::pngPath("/tmp/ticket.png"), "/tmp/ticket.png");
    EXPECT_EQ(Layout::pngPath("/tmp/TICKET.PNG"), "/tmp/TICKET.PNG");
    EXPECT_EQ(Layout::pngPath("/tmp/ticket.jpg"), "/tmp/ticket.jpg.png");
}
