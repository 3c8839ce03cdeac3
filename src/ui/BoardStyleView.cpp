/*
 * Passes a look's settings on to the window's face, strip and labels, translating the strip's part
 * into the type its widget takes.
 */
#include "ui/BoardStyleView.h"

#include "ui/BoardWindow.h"

namespace BoardStyleView {

StripStyle stripStyleOf(const BoardStyle& style) {
    StripStyle s;
    s.roundDots = style.dots == BoardStyle::DotShape::Round;
    s.plainFrame = style.stripFrame == BoardStyle::StripFrame::Plain;
    s.centredDots = style.centredDots;
    s.unlitDots = style.unlitDots;
    s.unlitColour = style.unlitDot;
    return s;
}

void show(BoardWindow& board, const BoardStyle& style) {
    board.setFace(style.face);
    board.strip().setStyle(stripStyleOf(style));
    const bool compact = style.labelFace == BoardStyle::LabelFace::CompactNumerals;
    // Starts at 0, unlike loops over the numbered labels, so the label at index 0 changes face
    // too.
    for (int i = 0; i <= BoardLayout::kCellCount; ++i)
        board.numberLabel(i).setCompactNumerals(compact);
}

}  // namespace BoardStyleView
