/*
 * Carries changes of the board state to what the window paints, in that direction only. The cell
 * and label signals bring just a number, and the handlers read the present data from the state.
 * The constructor applies formats and scroll settings before it connects, because signals report
 * only later changes. The view is a child of the board and goes with it.
 */
#include "ui/BoardStateView.h"

#include "core/BoardState.h"
#include "ui/BoardWindow.h"

BoardStateView::BoardStateView(const BoardState& state, BoardWindow& board)
    : QObject(&board), state_(state), board_(board) {
    for (int i = 1; i <= BoardCells::kCellCount; ++i) formatCell(i);
    connect(&state, &BoardState::cellChanged, this, &BoardStateView::drawCell);
    connect(&state, &BoardState::cellFormatChanged, this, &BoardStateView::formatCell);
    connect(&state, &BoardState::labelChanged, this, &BoardStateView::showLabel);
    connect(&state, &BoardState::labelsVisibleChanged, this, [this](bool visible) {
        for (int i = 1; i <= BoardCells::kCellCount; ++i) board_.numberLabel(i).setVisible(visible);
    });
    // One colour serves all 60 labels, so the signal carries it and nothing is read back from the
    // state.
    connect(&state, &BoardState::labelColourChanged, this, [this](uint32_t colour) {
        for (int i = 1; i <= BoardCells::kCellCount; ++i)
            board_.numberLabel(i).setForeColor(colour);
    });
    StopNameStrip& strip = board.strip();
    strip.setSpeed(state.scrollSpeed());
    strip.setScrollStartWait(state.scrollStartWait());
    // The strip itself is the receiver here and the context of the next connection, so both end
    // with it and the captured reference is not used after that.
    connect(&state, &BoardState::stripTextShown, &strip, &StopNameStrip::showName);
    connect(&state, &BoardState::scrollChanged, &strip,
            [&strip](int16_t speed, int32_t startWaitMs) {
                strip.setSpeed(speed);
                strip.setScrollStartWait(startWaitMs);
            });
    connect(&state, &BoardState::clockCleared, this, [this] {
        // An empty text clears both clock digits.
        board_.clockDigits(0).setValue(QString());
        board_.clockDigits(1).setValue(QString());
    });
}

// Copies only the format; what the cell shows comes from drawCell.
void BoardStateView::formatCell(int cell) {
    const BoardState::CellFormat& f = state_.cell(cell).format;
    DigitRow& d = board_.cell(cell);
    d.setZeroMode(f.zeroMode);
    d.setShift(f.shift);
    d.setFillZero(f.fillZero);
}

void BoardStateView::drawCell(int cell) {
    const BoardState::Cell& c = state_.cell(cell);
    DigitRow& d = board_.cell(cell);
    // Each case returns and there is no default, so a lamp state added to the enum draws nothing
    // until it gets a case here.
    switch (c.lamps) {
        case BoardState::Lamps::Value:
            d.setValue(c.value);
            return;
        case BoardState::Lamps::AllLit:
            d.lightAll(true);
            return;
        case BoardState::Lamps::Dark:
            d.lightAll(false);
            return;
    }
}

// Face and text are both written whichever of them changed.
void BoardStateView::showLabel(int index) {
    const BoardState::Label& l = state_.label(index);
    TicketNumberLabel& label = board_.numberLabel(index);
    label.setFontName(l.face);
    label.setText(l.text);
}
