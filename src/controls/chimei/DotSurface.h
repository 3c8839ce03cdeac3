#pragma once

#include <QImage>

#include "GlyphBitmap.h"

// Turns the lit pixels of a glyph into dots on the strip: pixel (i, j) of the
// glyph lights the strip pixel (x + 2i, y + 2j), or (x + 2j, y + 2i) when
// transposed. Unlit dots are left alone, so they show the background.
namespace DotSurface {

constexpr int kDotPitch = 2;

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour);

}  // namespace DotSurface
