/*
 * Lights glyph pixels as dots on a strip image and enlarges the finished strip for a zoomed
 * display. plot and plotGrid write through a DotWriter, which clips each dot to the strip.
 * drawScaledDots then works only from the strip's pixels: it takes whatever differs from the
 * background as a dot and stamps a precomputed dot shape at the scaled place.
 */
#include "widgets/strip/DotSurface.h"

#include <algorithm>
#include <vector>

#include "widgets/DrawScale.h"

namespace DotSurface {

namespace {

// Writes single dots: 32-bit strips in place (setPixel checks and detaches at every dot).
class DotWriter {
  public:
    // Keeps a reference to the strip and a raw pointer into its pixels, so the image must not be
    // replaced, resized or copied while the writer is in use.
    DotWriter(QImage& strip, QRgb colour) : strip_(strip), colour_(colour) {
        const QImage::Format f = strip.format();
        direct_ = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                  f == QImage::Format_ARGB32_Premultiplied;
        // RGB32 pixels are stored with the top byte set; the two alpha formats take the colour
        // with the alpha it came with.
        value_ = f == QImage::Format_RGB32 ? (colour | 0xFF000000u) : colour;
        bits_ = direct_ ? strip.bits() : nullptr;
        bytesPerLine_ = strip.bytesPerLine();
    }
    void dot(int px, int py) {
        // A glyph partly outside the strip, as when scrolling in or out, loses just the dots that
        // fall outside.
        if (!strip_.valid(px, py)) return;
        if (direct_)
            reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = value_;
        else
            strip_.setPixel(px, py, colour_);
    }

  private:
    QImage& strip_;
    QRgb colour_, value_ = 0;
    bool direct_ = false;
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
};

}  // namespace

void plot(QImage& strip, int x, int y, const GlyphBitmap& glyph, bool transposed, QRgb colour) {
    DotWriter out(strip, colour);
    for (int j = 0; j < GlyphBitmap::kSize; ++j)
        for (int i = 0; i < GlyphBitmap::kSize; ++i)
            if (glyph.isBlack(i, j))
                out.dot(x + kDotPitch * (transposed ? j : i), y + kDotPitch * (transposed ? i : j));
}

void plotGrid(QImage& strip, int x, int rowOffset, QRgb colour) {
    DotWriter out(strip, colour);
    // Compared with 0 rather than 1 because a negative odd offset leaves a remainder of -1. An
    // offset of 1 starts at row 1, then 3, 5 and so on.
    for (int y = (rowOffset % 2 != 0) ? 1 : 0; y < strip.height(); y += kDotPitch)
        for (int i = 0; i < GlyphBitmap::kSize; ++i) out.dot(x + kDotPitch * i, y);
}

void drawScaledDots(QImage& out, const QImage& strip, QRgb background, double scale, Shape shape) {
    const QSize size = DrawScale::scaled(strip.size(), scale);
    // An image of the right size and format is reused, which saves an allocation per frame; the
    // fill below removes the previous frame's dots.
    if (out.size() != size || out.format() != QImage::Format_RGB32)
        out = QImage(size, QImage::Format_RGB32);
    out.fill(background);
    const int d = std::max(1, DrawScale::scaled(1, scale));
    // Each row of a dot, as the columns it spans: those whose centre lies in
    // its circle; a round dot's circle a little smaller, which cuts the
    // corners off from three pixels on and leaves smaller dots whole.
    std::vector<std::pair<int, int>> rows;
    // For d = 3 a corner pixel's centre lies about 1.41 from the middle: outside the round radius
    // of 1.25, inside the plain 1.5. For d = 2 it is about 0.71, inside even the round 0.75.
    const double r = d / 2.0 - (shape == Shape::Round ? 0.25 : 0.0);
    const double centre = d / 2.0;
    for (int v = 0; v < d; ++v) {
        int first = d, last = -1;
        for (int u = 0; u < d; ++u) {
            const double dx = u + 0.5 - centre, dy = v + 0.5 - centre;
            if (dx * dx + dy * dy <= r * r) first = std::min(first, u), last = std::max(last, u);
        }
        rows.emplace_back(first, last);
    }
    const QRgb back = background | 0xFF000000u;
    for (int y = 0; y < strip.height(); ++y) {
        // Reads whole 32-bit pixels, so the strip must be in a 32-bit format.
        const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        // Scaled from the strip's own row instead of adding d each time, so rounding errors do not
        // build up along the strip.
        const int oy = DrawScale::scaled(y, scale);
        for (int x = 0; x < strip.width(); ++x) {
            // Alpha is left out of the comparison, so a background given without it still matches.
            if ((line[x] | 0xFF000000u) == back) continue;
            const int ox = DrawScale::scaled(x, scale);
            // Dots are at least one pixel wide and can reach past the scaled size, so they are cut
            // at the bottom here and at the right edge below.
            for (int v = 0; v < d && oy + v < size.height(); ++v) {
                auto* target = reinterpret_cast<QRgb*>(out.scanLine(oy + v));
                const int from = ox + rows[static_cast<size_t>(v)].first;
                const int to = std::min(ox + rows[static_cast<size_t>(v)].second, size.width() - 1);
                for (int px = from; px <= to; ++px) target[px] = line[x];
            }
        }
    }
}

QImage scaledDots(const QImage& strip, QRgb background, double scale, Shape shape) {
    QImage out;
    drawScaledDots(out, strip, background, scale, shape);
    return out;
}

}  // namespace DotSurface
