/*
 * Holds what the board shows, such as cell values, formats, labels and strip text, and signals
 * changes so that views can follow. Setters store first and emit afterwards, so a receiver that
 * reads back sees the new state, and they emit even when nothing differs. Cells and labels count
 * from 1; an index out of range throws before anything is stored or emitted.
 */
#include "core/BoardState.h"

#include <algorithm>

#include "platform/Failure.h"

namespace {
// Cells whose digits start one position to the left, until the settings file
// or the digit settings set them.
bool startsShifted(int cell) { return cell == 48 || cell == 50 || cell == 58 || cell == 60; }
}  // namespace

BoardState::BoardState(QObject* parent) : QObject(parent) {
    for (int i = 1; i <= kCellCount; ++i)
        if (startsShifted(i)) cellAt(i).format.shift = 1;
}

BoardState::Cell& BoardState::cellAt(int index) {
    if (index < 1 || index > kCellCount) throw Failure::subscriptOutOfRange();
    return cells_[static_cast<size_t>(index - 1)];
}

const BoardState::Cell& BoardState::cell(int index) const {
    return const_cast<BoardState*>(this)->cellAt(index);
}

const BoardState::Label& BoardState::label(int index) const {
    if (index < 1 || index > kCellCount) throw Failure::subscriptOutOfRange();
    return labels_[static_cast<size_t>(index - 1)];
}

// Overwrites the cell's value: lit with four digits it becomes "8888", dark it becomes an empty
// text.
void BoardState::lightAll(int index, bool lit) {
    Cell& c = cellAt(index);
    c.value = lit ? ScalarValue(QString(c.digits, u'8')) : ScalarValue(QString());
    c.lamps = lit ? Lamps::AllLit : Lamps::Dark;
    emit cellChanged(index);
}

void BoardState::SetCellValue(int index, const ScalarValue& value) {
    Cell& c = cellAt(index);
    c.value = value;
    c.lamps = Lamps::Value;
    emit cellChanged(index);
}

void BoardState::setFormat(int index, const CellFormat& format) {
    Cell& c = cellAt(index);
    c.format.zeroMode = format.zeroMode < 4 ? format.zeroMode : 0;
    // With four digits a shift of 9 becomes 3 and -2 becomes 0; the outer max also keeps 0 for a
    // cell without digits.
    c.format.shift = std::max<int16_t>(0, std::min<int16_t>(format.shift, c.digits - 1));
    c.format.fillZero = std::min<int16_t>(format.fillZero, c.digits);
    emit cellFormatChanged(index);
}

void BoardState::setAllFormats(const CellFormat& format) {
    for (int i = 1; i <= kCellCount; ++i) {
        setFormat(i, format);
        // Storing the same value again sets the lamps to Lamps::Value, so a cell lit by lightAll
        // keeps its 8s as an ordinary value.
        SetCellValue(i, cellAt(i).value);
    }
}

void BoardState::showName(const QString& text) {
    stripText_ = text;
    emit stripTextShown(text);
}

void BoardState::setLabel(int index, const Label& l) {
    label(index);  // range check
    labels_[static_cast<size_t>(index - 1)] = l;
    emit labelChanged(index);
}

void BoardState::setLabelText(int index, const QString& text) {
    // Changes a copy, so the label's other fields are kept and setLabel emits a single signal.
    Label l = label(index);
    l.text = text;
    setLabel(index, l);
}

void BoardState::setLabelFace(int index, const QString& face) {
    Label l = label(index);
    l.face = face;
    setLabel(index, l);
}

void BoardState::setLabelsVisible(bool visible) {
    labelsVisible_ = visible;
    emit labelsVisibleChanged(visible);
}

void BoardState::setLabelColour(uint32_t colour) {
    labelColour_ = colour;
    emit labelColourChanged(colour);
}

void BoardState::setScroll(int16_t speed, int32_t startWaitMs) {
    scrollSpeed_ = speed;
    scrollStartWait_ = startWaitMs;
    emit scrollChanged(speed, startWaitMs);
}

void BoardState::clearClock() { emit clockCleared(); }
