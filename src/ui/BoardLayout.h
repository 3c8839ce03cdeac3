#pragma once

#include <QRect>

#include "core/DisplayPorts.h"

// Where the board's controls sit, in twips (15 per pixel) as the window defines them.
namespace BoardLayout {

constexpr int kTwipsPerPixel = 15;
constexpr int kCellCount = BoardCells::kCellCount;
constexpr int kColumns = 10;
constexpr int kRows = 6;

// Client area of the board window: 10560 x 4335 twips.
constexpr int kClientWidthTwips = 10560;
constexpr int kClientHeightTwips = 4335;

constexpr int kColumnLeft[kColumns] = {1815, 2670, 3525, 4365, 5220, 6060, 6915, 7770, 8610, 9465};
constexpr int kCellTop[kRows] = {675, 1275, 1890, 2460, 3075, 3660};
constexpr int kLabelTop[kRows] = {420, 1020, 1620, 2205, 2820, 3405};
constexpr int kCellWidth = 780, kCellHeight = 300;
constexpr int kLabelWidth = 780, kLabelHeight = 240;

// Cell i (1 to 60): row (i - 1) / 10, column (i - 1) % 10, cells 1 to 10 on top.
QRect cellTwips(int cell);
// The label above cell i, at the row's label top and the cell's left edge.
QRect labelTwips(int cell);

const QRect kStrip{480, 705, 555, 2940};
const QRect kCellTemplate{2100, 30, 780, 300};
const QRect kLabelTemplate{1185, 45, 780, 240};
const QRect kClockDigits[2] = {{5445, 30, 390, 300}, {5850, 30, 390, 300}};

// Rounded to the nearest pixel.
int toPixels(int twips);
QRect toPixels(const QRect& twips);
// Where a control of the board stands at a scale: the one place zoom and
// full screen change the board's geometry.
QRect place(const QRect& twips, double scale);
inline QRect cellPixels(int cell) { return toPixels(cellTwips(cell)); }
inline QRect labelPixels(int cell) { return toPixels(labelTwips(cell)); }

}  // namespace BoardLayout
