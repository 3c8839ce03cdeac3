#include "widgets/strip/DotSurface.h"

#include <algorithm>
#include <vector>

#include "widgets/DrawScale.h"

namespace DotSurface {

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour) {
    // 32-bit strips are written in place (setPixel checks and detaches at every dot).
    const QImage::Format f = strip.format();
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                        f == QImage::Format_ARGB32_Premultiplied;
    const QRgb value = f == QImage::Format_RGB32 ? (colour | 0xFF000000u) : colour;
    uchar* bits = direct ? strip.bits() : nullptr;
    const qsizetype bytesPerLine = strip.bytesPerLine();
    for (int j = 0; j < GlyphBitmap::kSize; ++j) {
        for (int i = 0; i < GlyphBitmap::kSize; ++i) {
            if (!glyph.isBlack(i, j)) continue;
            const int px = x + kDotPitch * (transposed ? j : i);
            const int py = y + kDotPitch * (transposed ? i : j);
            if (!strip.valid(px, py)) continue;
            if (direct)
                reinterpret_cast<QRgb*>(bits + py * bytesPerLine)[px] = value;
            else
                strip.setPixel(px, py, colour);
        }
    }
}

void drawScaledDots(QImage& out, const QImage& strip, QRgb background, double scale) {
    const QSize size = DrawScale::scaled(strip.size(), scale);
    if (out.size() != size || out.format() != QImage::Format_RGB32)
        out = QImage(size, QImage::Format_RGB32);
    out.fill(background);
    const int d = std::max(1, DrawScale::scaled(1, scale));
    // Each row of a dot, as the columns it spans: those whose centre lies in its circle.
    std::vector<std::pair<int, int>> rows;
    const double r = d / 2.0;
    for (int v = 0; v < d; ++v) {
        int first = d, last = -1;
        for (int u = 0; u < d; ++u) {
            const double dx = u + 0.5 - r, dy = v + 0.5 - r;
            if (dx * dx + dy * dy <= r * r) first = std::min(first, u), last = std::max(last, u);
        }
        rows.emplace_back(first, last);
    }
    const QRgb back = background | 0xFF000000u;
    for (int y = 0; y < strip.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        const int oy = DrawScale::scaled(y, scale);
        for (int x = 0; x < strip.width(); ++x) {
            if ((line[x] | 0xFF000000u) == back) continue;
            const int ox = DrawScale::scaled(x, scale);
            for (int v = 0; v < d && oy + v < size.height(); ++v) {
                auto* target = reinterpret_cast<QRgb*>(out.scanLine(oy + v));
                const int from = ox + rows[static_cast<size_t>(v)].first;
                const int to = std::min(ox + rows[static_cast<size_t>(v)].second, size.width() - 1);
                for (int px = from; px <= to; ++px) target[px] = line[x];
            }
        }
    }
}

QImage scaledDots(const QImage& strip, QRgb background, double scale) {
    QImage out;
    drawScaledDots(out, strip, background, scale);
    return out;
}

}  // namespace DotSurface
