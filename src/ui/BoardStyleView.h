#pragma once

#include "core/BoardStyle.h"
#include "widgets/strip/StripStyle.h"

class BoardWindow;

// A look's parts that the options do not hold, shown on the board window:
// the face around the cells, the strip's frame and dots, the labels' face.
namespace BoardStyleView {

StripStyle stripStyleOf(const BoardStyle& style);
void show(BoardWindow& board, const BoardStyle& style);

}  // namespace BoardStyleView
