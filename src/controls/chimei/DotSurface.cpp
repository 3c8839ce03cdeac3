#include "DotSurface.h"

namespace DotSurface {

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour) {
    for (int j = 0; j < GlyphBitmap::kSize; ++j) {
        for (int i = 0; i < GlyphBitmap::kSize; ++i) {
            if (!glyph.isBlack(i, j)) continue;
            const int px = x + kDotPitch * (transposed ? j : i);
            const int py = y + kDotPitch * (transposed ? i : j);
            if (strip.valid(px, py)) strip.setPixel(px, py, colour);
        }
    }
}

}  // namespace DotSurface
