#include <QImage>
#include <QPushButton>

#include "BoardFixture.h"
#include "support/FindWidget.h"
#include "ui/PanelBar.h"
#include "ui/StopLamp.h"

namespace {

// The とまります lamp, painted by the board once a ride shows it, follows the
// board's zoom and lights red on its dark face.
TEST_F(BoardTest, StopLampLightsAndFollowsTheZoom) {
    StopLamp& lamp = board.stopLamp();
    board.setView({100, false});
    EXPECT_EQ(lamp.geometry(), StopLamp::kDesigned);
    const auto left = [&] {
        const QRect g = lamp.geometry();
        return board.grab().toImage().pixelColor(g.left() + 2, g.top() + g.height() / 2);
    };
    const QColor under = left();
    EXPECT_TRUE(lamp.isHidden());
    lamp.setLit(true);
    EXPECT_EQ(left(), under);
    lamp.setLit(false);
    lamp.show();
    EXPECT_EQ(left(), QColor(40, 0, 0));
    lamp.setLit(true);
    EXPECT_EQ(left(), QColor(200, 0, 0));
    board.setView({200, false});
    EXPECT_EQ(lamp.geometry(),
              QRect(StopLamp::kDesigned.topLeft() * 2, StopLamp::kDesigned.size() * 2));
    EXPECT_EQ(left(), QColor(200, 0, 0));
}

// In full screen a bar on the board brings the control panel back; elsewhere it is hidden.
TEST_F(BoardTest, PanelBarShowsOnlyInFullScreenAndBringsThePanel) {
    int brought = 0;
    PanelBar bar(board, [&] { ++brought; });
    board.setView({100, false});
    EXPECT_TRUE(bar.isHidden());
    board.setView({100, true});
    EXPECT_FALSE(bar.isHidden());
    child<QPushButton>(bar, "cmdShowPanel")->click();
    EXPECT_EQ(brought, 1);
    board.setView({150, false});
    EXPECT_TRUE(bar.isHidden());
}

}  // namespace
