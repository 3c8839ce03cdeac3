/*
 * Works out where cells and labels stand, from the twip tables to window pixels at a scale.
 */
#include "ui/BoardLayout.h"

#include <cmath>

#include "widgets/DrawScale.h"

namespace BoardLayout {

namespace {
// Cell 37 gives row 3 and column 6, both counted from 0; cells outside 1 to 60 would index past
// the tables.
int rowOf(int cell) { return (cell - 1) / kColumns; }
int columnOf(int cell) { return (cell - 1) % kColumns; }
}  // namespace

QRect cellTwips(int cell) {
    return QRect(kColumnLeft[columnOf(cell)], kCellTop[rowOf(cell)], kCellWidth, kCellHeight);
}

QRect labelTwips(int cell) {
    return QRect(kColumnLeft[columnOf(cell)], kLabelTop[rowOf(cell)], kLabelWidth, kLabelHeight);
}

int toPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

QRect toPixels(const QRect& twips) {
    return QRect(toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()),
                 toPixels(twips.height()));
}

// Rounds to whole pixels first and scales afterwards.
QRect place(const QRect& twips, double scale) { return DrawScale::scaled(toPixels(twips), scale); }

}  // namespace BoardLayout
