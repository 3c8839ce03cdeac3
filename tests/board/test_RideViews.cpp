#include <QImage>
#include <QPushButton>

#include "BoardFixture.h"
#include "ui/PanelBar.h"
#include "ui/StopLamp.h"

namespace {

// The とまります lamp follows the board's zoom and lights red on its dark face.
TEST_F(BoardTest, StopLampLightsAndFollowsTheZoom) {
    StopLamp lamp(board);
    board.setView({100, false});
    EXPECT_EQ(lamp.geometry(), StopLamp::kDesigned);
    const auto centre = [&] { return lamp.grab().toImage().pixelColor(2, lamp.height() / 2); };
    EXPECT_EQ(centre(), QColor(40, 0, 0));
    lamp.setLit(true);
    EXPECT_EQ(centre(), QColor(200, 0, 0));
    board.setView({200, false});
    EXPECT_EQ(lamp.geometry(),
              QRect(StopLamp::kDesigned.topLeft() * 2, StopLamp::kDesigned.size() * 2));
}

// In full screen a bar on the board brings the control panel back; elsewhere it is hidden.
TEST_F(BoardTest, PanelBarShowsOnlyInFullScreenAndBringsThePanel) {
    int brought = 0;
    PanelBar bar(board, [&] { ++brought; });
    board.setView({100, false});
    EXPECT_TRUE(bar.isHidden());
    board.setView({100, true});
    EXPECT_FALSE(bar.isHidden());
    bar.cmdShowPanel->click();
    EXPECT_EQ(brought, 1);
    board.setView({150, false});
    EXPECT_TRUE(bar.isHidden());
}

}  // namespace
