/*
 * Maps one-based cell numbers, row by row, to digit and label rectangles in twips, and converts
 * rectangles to pixels.
 */
#include "BoardLayout.h"

#include <cmath>

namespace BoardLayout {

namespace {
int px(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}
int rowOf(int cell) { return (cell - 1) / kColumns; }
int columnOf(int cell) { return (cell - 1) % kColumns; }
}  // namespace

QRect cellTwips(int cell) {
    return QRect(kColumnLeft[columnOf(cell)], kCellTop[rowOf(cell)], kCellWidth, kCellHeight);
}

QRect labelTwips(int cell) {
    return QRect(kColumnLeft[columnOf(cell)], kLabelTop[rowOf(cell)], kLabelWidth, kLabelHeight);
}

// Position and size are rounded separately, so a right or bottom edge can differ by a pixel from
// its own rounded value.
QRect toPixels(const QRect& twips) {
    return QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
}

}  // namespace BoardLayout
