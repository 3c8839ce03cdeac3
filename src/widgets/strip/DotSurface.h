#pragma once

#include <QImage>

#include "widgets/strip/GlyphBitmap.h"

// Turns the lit pixels of a glyph into dots on the strip: pixel (i, j) of the
// glyph lights the strip pixel (x + 2i, y + 2j), or (x + 2j, y + 2i) when
// transposed. Unlit dots are left alone, so they show the background.
namespace DotSurface {

constexpr int kDotPitch = 2;

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour);

// The strip drawn at a scale: every pixel that is not the background becomes
// a round dot of its colour, as wide as the scale (at least one pixel), at
// the scaled place of the pixel. Never smoothed.
QImage scaledDots(const QImage& strip, QRgb background, double scale);
// The same into an image kept between frames.
void drawScaledDots(QImage& out, const QImage& strip, QRgb background, double scale);

}  // namespace DotSurface
