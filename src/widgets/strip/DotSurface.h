#pragma once

#include <QImage>

#include "widgets/strip/GlyphBitmap.h"

// Turns the lit pixels of a glyph into dots on the strip: pixel (i, j) of the
// glyph lights the strip pixel (x + 2i, y + 2j), or (x + 2j, y + 2i) when
// transposed. Unlit dots are left alone, so they show the background.
namespace DotSurface {

constexpr int kDotPitch = 2;
// The dot grid is a glyph wide: 16 dots, 31 pixels from first to last.
constexpr int kGridSpan = kDotPitch * (GlyphBitmap::kSize - 1) + 1;

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour);
// Every dot of a glyph-wide grid from column x: the rows whose number plus
// rowOffset is even, over the whole height.
void plotGrid(QImage& strip, int x, int rowOffset, QRgb colour);

// Dots of three device pixels or more as discs, or as wide as the scale in
// every direction (square up to three pixels).
enum class Shape { AsScaled, Round };

// The strip drawn at a scale: every pixel that is not the background becomes
// a dot of its colour, as wide as the scale (at least one pixel), at the
// scaled place of the pixel. Never smoothed.
QImage scaledDots(const QImage& strip, QRgb background, double scale,
                  Shape shape = Shape::AsScaled);
// The same into an image kept between frames.
void drawScaledDots(QImage& out, const QImage& strip, QRgb background, double scale,
                    Shape shape = Shape::AsScaled);

}  // namespace DotSurface
