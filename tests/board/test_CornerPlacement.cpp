#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/CornerPlacement.h"

namespace {

TEST(CornerPlacement, FrameEndsAtTheScreensCornerUntilMovedByAnyoneElse) {
    QWidget window;
    window.resize(353, 173);
    window.show();
    auto* placement = new CornerPlacement(&window);
    placement->place();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.frameGeometry().bottomRight(), screen.bottomRight());

    // A change of size (as a frame arriving) places it again.
    window.resize(353, 251);
    EXPECT_EQ(window.frameGeometry().bottomRight(), screen.bottomRight());

    // Moved elsewhere (the operator, the settings): it stays there.
    window.move(100, 50);
    window.resize(353, 173);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 50));
}

}  // namespace
