/*
 * Shows the ticket preview widget in a real window and checks its context menu, copying, saving,
 * company choice, scaling and repainting. The fixture gives the area a recording library, fake
 * message boxes and a callback that stands in for the file dialog, so a test sets savePath
 * beforehand and reads asked and fakes.messages.shown afterwards. Inner widgets and menu actions
 * are found by object name through child, and results are compared with the picture's own image or
 * the clipboard. The clipboard belongs to the whole application, so a test reads it right after
 * its own copy.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "support/FindWidget.h"
#include "support/RecordingSeiriken.h"
#include "support/TestServices.h"
#include "ui/TicketPreviewArea.h"

namespace {

struct PreviewAreaTest : ::testing::Test {
    FakeServices fakes;
    RecordingSeiriken library;
    QString savePath;
    int asked = 0;
    // Declared last: members are built in order and destroyed in reverse, so the library, the
    // fakes and savePath exist before the area and outlive it.
    TicketPreviewArea area{{library, fakes.messages, [this](QWidget*) {
                                ++asked;
                                return savePath;
                            }}};
    PreviewAreaTest() {
        area.show();
        // Paint events and visibility need an exposed window. EXPECT is used because an ASSERT
        // macro returns, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void drawSomething() { area.drawTicket("a.4SP", {}); }
};

}  // namespace

TEST_F(PreviewAreaTest, RightButtonOpensTheMenuOtherButtonsDoNothing) {
    const QPoint spot(20, 20);
    // Press and release are both sent, so a menu tied to either half of the click would show up
    // here.
    QTest::mousePress(child<PreviewPicture>(area, "picSeirikenPrev"), Qt::LeftButton, {}, spot);
    QTest::mouseRelease(child<PreviewPicture>(area, "picSeirikenPrev"), Qt::LeftButton, {}, spot);
    EXPECT_FALSE(child<QMenu>(area, "MnuHide")->isVisible());
    QTest::mousePress(child<PreviewPicture>(area, "picSeirikenPrev"), Qt::MiddleButton, {}, spot);
    QTest::mouseRelease(child<PreviewPicture>(area, "picSeirikenPrev"), Qt::MiddleButton, {}, spot);
    EXPECT_FALSE(child<QMenu>(area, "MnuHide")->isVisible());

    // The press alone must open the menu, and without blocking, since the next line runs while it
    // is still up.
    QTest::mousePress(child<PreviewPicture>(area, "picSeirikenPrev"), Qt::RightButton, {}, spot);
    EXPECT_TRUE(child<QMenu>(area, "MnuHide")->isVisible());
    const auto actions = child<QMenu>(area, "MnuHide")->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("コピー(&C)"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("画像として保存(&S)..."));
    child<QMenu>(area, "MnuHide")->hide();
}

TEST_F(PreviewAreaTest, CopyPutsThePictureAsDrawnOnTheClipboard) {
    area.resizePicture(200, 110);
    EXPECT_EQ(child<PreviewPicture>(area, "picSeirikenPrev")->size(), QSize(200, 110));
    drawSomething();
    child<QAction>(area, "MnuHideCopy")->trigger();
    QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(200, 110));
    // Images of different formats never compare equal, and the clipboard may hand back another
    // format than the picture's, hence the conversion.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              child<PreviewPicture>(area, "picSeirikenPrev")->image());
    // Two blank images would also be equal; this proves that a ticket was really drawn.
    EXPECT_FALSE(allWhite(copied));

    // An empty picture copies as a white bitmap.
    area.clearPreview();
    child<QAction>(area, "MnuHideCopy")->trigger();
    copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(200, 110));
    EXPECT_TRUE(allWhite(copied.convertToFormat(QImage::Format_RGB32)));
}

TEST_F(PreviewAreaTest, SaveWritesAPngWhereTheOperatorChose) {
    QTemporaryDir dir;
    drawSomething();
    child<QAction>(area, "MnuHideSave")->trigger();  // cancelled: nothing written, nothing said
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fakes.messages.shown.empty());

    // The name has no ending here, yet the file is looked for as ticket.png.
    savePath = dir.filePath("ticket");
    child<QAction>(area, "MnuHideSave")->trigger();
    QImage saved(dir.filePath("ticket.png"));
    ASSERT_FALSE(saved.isNull()) << "the .png ending is added";
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              child<PreviewPicture>(area, "picSeirikenPrev")->image());

    savePath = dir.filePath("no/such/folder/x.png");
    child<QAction>(area, "MnuHideSave")->trigger();
    // The count covers the whole test, so exactly one message also shows that the successful save
    // before it said nothing.
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].icon, MessageBoxes::Icon::Error);
}

TEST_F(PreviewAreaTest, CompanyIsTheSelectedPositionOrMinusOne) {
    EXPECT_EQ(area.company(), -1);
    library.plugins["p"].companies = QStringList{"甲", "乙", "丙"};
    library.addCompanies("p", *child<QComboBox>(area, "Combo1"));
    // QComboBox selects its first item by itself when an empty list is filled, so -1 holds only if
    // the selection is put back afterwards.
    EXPECT_EQ(area.company(), -1) << "filling the list selects nothing";
    child<QComboBox>(area, "Combo1")->setCurrentIndex(2);
    EXPECT_EQ(area.company(), 2);
}

// A plug-in's picture of any size stays within the area, whole (scaled down
// when it must be), and the company list below it; copying gives it full size.
TEST_F(PreviewAreaTest, PictureOfAnySizeFitsAboveTheCompanyList) {
    area.setFixedSize(TicketPreviewArea::kWidth, 251);  // as the panel holds it
    struct Case {
        QSize plugin;
        bool scaled;
    };
    // 600x150 is too wide, as its height is below the 197 that fits unscaled; 200x400 is too tall
    // for the 251 available. 1x1 must not be enlarged.
    const Case cases[] = {{{220, 93}, false}, {{220, 114}, false}, {{225, 197}, false},
                          {{600, 150}, true}, {{200, 400}, true},  {{900, 900}, true},
                          {{1, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plugin.width()) + "x" + std::to_string(c.plugin.height()));
        area.resizePicture(c.plugin.width(), c.plugin.height());
        const QRect picture = child<PreviewPicture>(area, "picSeirikenPrev")->geometry();
        const QRect companies = child<QComboBox>(area, "Combo1")->geometry();
        EXPECT_TRUE(area.rect().contains(picture));
        EXPECT_TRUE(area.rect().contains(companies));
        EXPECT_FALSE(picture.intersects(companies));
        // The list may move down to make room for a tall picture, but not above this line.
        EXPECT_GE(companies.top(), TicketPreviewArea::kCompanyTop);
        EXPECT_EQ(picture.size() != c.plugin, c.scaled);
        // Scaled, it keeps its shape.
        EXPECT_NEAR(double(picture.width()) / picture.height() /
                        (double(c.plugin.width()) / c.plugin.height()),
                    1.0, 0.03);
        // Blackening the canvas makes the picture stand out from the blank area in the grab below.
        child<PreviewPicture>(area, "picSeirikenPrev")->canvas().fill(Qt::black);
        area.onCopyChosen();
        // The copy comes from the canvas, not from the screen: 900x900 is shown smaller but copied
        // as 900x900.
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), c.plugin);
        // The whole picture shows, scaled or not: its far corner is drawn.
        const QImage shown = area.grab().toImage();
        // QRect::bottomRight is the last pixel inside the rectangle, so it must already be black.
        EXPECT_EQ(QColor(shown.pixel(picture.bottomRight())), QColor(Qt::black));
        if (c.plugin == QSize(900, 900))
            area.grab().save(MILNEA_BINARY_DIR "/preview_area_scaled.png");
    }
}

// A board update clears the picture at every stop, also with the preview off;
// only a picture showing a ticket is whitened and painted again.
TEST_F(PreviewAreaTest, ClearingRepaintsOnlyAPictureThatShowsATicket) {
    auto* picture = child<PreviewPicture>(area, "picSeirikenPrev");
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++count;
            // Returning false lets the paint go on to the picture; the filter merely counts.
            return false;
        }
    } paints;
    picture->installEventFilter(&paints);
    // Paints still pending are delivered before the counter is reset, so they are not charged to
    // the change. The second round is needed because update() only queues a paint.
    const auto paintsAfter = [&](const std::function<void()>& change) {
        QCoreApplication::processEvents();
        paints.count = 0;
        change();
        QCoreApplication::processEvents();
        return paints.count;
    };
    EXPECT_GT(paintsAfter([&] { drawSomething(); }), 0);
    EXPECT_FALSE(allWhite(picture->image()));
    EXPECT_GT(paintsAfter([&] { area.clearPreview(); }), 0);
    EXPECT_TRUE(allWhite(picture->image()));
    // The picture is already white, so a second clearing must not even queue a paint.
    EXPECT_EQ(paintsAfter([&] { area.clearPreview(); }), 0);
    EXPECT_TRUE(allWhite(picture->image()));
    // A new size is blank too; the next ticket shows again.
    area.resizePicture(200, 110);
    // The paint caused by the resize is delivered before counting starts, so 0 speaks for the
    // clearing alone.
    EXPECT_EQ(paintsAfter([&] { area.clearPreview(); }), 0);
    EXPECT_GT(paintsAfter([&] { drawSomething(); }), 0);
    EXPECT_FALSE(allWhite(picture->image()));
}
