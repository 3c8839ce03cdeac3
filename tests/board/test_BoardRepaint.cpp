#include <QScreen>
#include <QTest>

#include "BoardFixture.h"
#include "core/BacklightMode.h"
#include "core/BoardStyle.h"
#include "settings/ApplyOptions.h"
#include "ui/BoardStyleView.h"
#include "ui/BoardWindowLook.h"
#include "widgets/strip/ManualScrollClock.h"

// A step repaints parts of the board on the screen, each clipped to its own
// place: what the screen then holds is checked against a repaint of the whole.
namespace {

struct PaintedRegions : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// The fares of a ride's step k: some change, some stay, some turn blank.
void showStep(BoardState& state, int k) {
    for (int i = 1; i <= 60; ++i) {
        int fare = (i * 37 + (i % 3 == 0 ? 0 : k * 110)) % 1200;
        if ((i + k) % 11 == 0) fare = -1;
        state.SetCellValue(i, fare);
    }
}

class BoardRepaint : public BoardTest {
  protected:
    void SetUp() override {
        board.onLoad();
        board.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    }
    QImage onScreen() {
        QCoreApplication::processEvents();
        return board.screen()
            ->grabWindow(board.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage whole() { return board.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Rewriting the values a cell shows asks for no repaint of it.
TEST_F(BoardRepaint, AnUpdateRepaintsOnlyTheCellsWhoseDrawingChanged) {
    showStep(board.state(), 0);
    board.state().showName(QStringLiteral("駅前"));
    QCoreApplication::processEvents();
    PaintedRegions regions;
    board.installEventFilter(&regions);
    showStep(board.state(), 0);
    board.state().SetCellValue(7, 990);
    board.state().lightAll(30, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(regions.painted, QRegion(board.cell(7).geometry()) + board.cell(30).geometry());
}

// Steps with changing fares, names, labels and the lamp, at several zooms,
// in full screen and in several looks, the strip stopped mid-scroll.
TEST_F(BoardRepaint, TheScreenAfterStepsHoldsWhatAWholeRepaintDraws) {
    auto owned = std::make_unique<ManualScrollClock>();
    ManualScrollClock& clock = *owned;
    board.strip().useClock(std::move(owned));
    using Id = BoardStyle::Id;
    for (const Id look : {Id::Standard, Id::Lcd}) {
        const BoardStyle& style = ::BoardStyles::of(look);
        style.writeColours(options);
        BoardWindowLook boardLook(board);
        BacklightMode backlight;
        ApplyOptions::applyOptions(options, boardLook, backlight);
        BoardStyleView::show(board, style);
        for (const BoardView& view :
             {BoardView{100, false}, BoardView{150, false}, BoardView{100, true}}) {
            SCOPED_TRACE(QStringLiteral("look %1, %2 %%%3")
                             .arg(QLatin1String(style.key))
                             .arg(view.zoomPercent)
                             .arg(view.fullScreen ? QStringLiteral(", full screen") : QString())
                             .toStdString());
            board.setView(view);
            const QString names[] = {QStringLiteral("市役所前"), QStringLiteral("駅前"),
                                     QStringLiteral("ab駅前通り北口バス停留所")};
            for (int k = 0; k < 4; ++k) {
                showStep(board.state(), k);
                if (k == 1) board.state().lightAll(21, true);
                if (k == 2) board.state().setLabelText(5, QStringLiteral("１２"));
                if (k == 3) board.stopLamp().setVisible(true);
                board.state().showName(names[k % 3]);
                clock.advanceMs(1300);
                EXPECT_EQ(onScreen(), whole()) << "step " << k;
            }
            board.stopLamp().setVisible(false);
        }
        board.setView({100, false});
    }
}

}  // namespace
