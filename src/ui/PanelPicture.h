#pragma once

#include <QImage>

#include "core/BoardStyle.h"

// The board's built-in panel picture, 704 x 289: a black panel with the frame
// of the stop-name strip at the left, the vertical legend 整理券／運賃 beside it,
// and for each cell a black label area above a grey digit area, exactly where
// the labels and cells sit.
namespace PanelPicture {

constexpr int kWidth = 704;
constexpr int kHeight = 289;

// Drawn once and shared; the copy returned is cheap (implicitly shared).
QImage builtIn();
// The same picture drawn anew at a scale (zoom times device pixel ratio).
QImage builtInAt(double scale);
// In the colours of a look's face.
QImage builtIn(const BoardStyle::Face& face);
QImage builtInAt(double scale, const BoardStyle::Face& face);

// Colours of the picture, for checks of its areas.
constexpr QRgb kPanel = 0xFF000000;
constexpr QRgb kDigitArea = 0xFF808080;
constexpr QRgb kLabelArea = 0xFF000000;

}  // namespace PanelPicture
