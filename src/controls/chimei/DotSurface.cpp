/*
 * Plots glyph pixels as spaced single pixels on a strip image, and renders such a strip at another
 * scale with each lit pixel drawn as a round dot.
 */
#include "DotSurface.h"

#include <algorithm>
#include <vector>

#include "controls/DrawScale.h"

namespace DotSurface {

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour) {
    for (int j = 0; j < GlyphBitmap::kSize; ++j) {
        for (int i = 0; i < GlyphBitmap::kSize; ++i) {
            if (!glyph.isBlack(i, j)) continue;
            const int px = x + kDotPitch * (transposed ? j : i);
            const int py = y + kDotPitch * (transposed ? i : j);
            // Dots falling outside the strip are dropped, so a glyph may overlap its edge.
            if (strip.valid(px, py)) strip.setPixel(px, py, colour);
        }
    }
}

QImage scaledDots(const QImage& strip, QRgb background, double scale) {
    QImage out(DrawScale::scaled(strip.size(), scale), QImage::Format_RGB32);
    out.fill(background);
    // At least one pixel, so that dots do not vanish at small scales.
    const int d = std::max(1, DrawScale::scaled(1, scale));
    // The pixels of one dot: those whose centre lies within its circle.
    std::vector<QPoint> disc;
    const double r = d / 2.0;
    for (int v = 0; v < d; ++v)
        for (int u = 0; u < d; ++u) {
            const double dx = u + 0.5 - r, dy = v + 0.5 - r;
            // For d = 4 the corner centres lie 1.5 off both ways, and 4.5 > 4 drops them, leaving
            // 12 of 16 pixels.
            if (dx * dx + dy * dy <= r * r) disc.emplace_back(u, v);
        }
    // Alpha is forced to opaque on both sides, so only the colour decides whether a pixel is
    // background.
    const QRgb back = background | 0xFF000000u;
    for (int y = 0; y < strip.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            if ((line[x] | 0xFF000000u) == back) continue;
            const int ox = DrawScale::scaled(x, scale), oy = DrawScale::scaled(y, scale);
            for (const QPoint& p : disc)
                if (out.valid(ox + p.x(), oy + p.y()))
                    out.setPixel(ox + p.x(), oy + p.y(), line[x]);
        }
    }
    return out;
}

}  // namespace DotSurface
