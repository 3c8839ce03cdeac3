#include "widgets/segments/DigitSegments.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "widgets/DrawScale.h"
#include "widgets/segments/DigitFace.h"

namespace DigitSegments {

namespace {

int normalStyle(int style) { return (style == 1 || style == 2) ? style : 0; }

// The face's glyph at a size where its advance is 100 pixels, rendered once.
struct Probe {
    std::shared_ptr<const DigitFace::ScaledFace> face;
    static constexpr double kAdvance = 100.0;
};

const Probe& probe(int style) {
    static std::map<int, Probe> probes;
    auto it = probes.find(style);
    if (it == probes.end())
        it =
            probes.emplace(style, Probe{DigitFace::scaledFace(style, true, Probe::kAdvance)}).first;
    return it->second;
}

// Reads the segments off the glyph: one sample at the middle of each segment
// of the face's "8", whose ink fills the position's height.
uint8_t sampleSegments(int style, QChar c) {
    const Probe& p = probe(style);
    if (!p.face || p.face->advance <= 0) return 0;
    const QRawFont& font = p.face->font;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
    if (glyphs.isEmpty() || glyphs.first() == 0) return 0;
    const QList<quint32> eight = font.glyphIndexesForString(QStringLiteral("8"));
    const QRectF ink = font.boundingRect(eight.value(0));
    if (ink.isEmpty()) return 0;

    const int width = static_cast<int>(std::ceil(Probe::kAdvance)) + 2;
    const int height = static_cast<int>(std::ceil(ink.height())) + 2;
    QImage img(width, height, QImage::Format_Grayscale8);
    img.fill(0);
    {
        QPainter painter(&img);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({glyphs.first()});
        run.setPositions({QPointF(0, -ink.top() + 1)});
        painter.setPen(Qt::white);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    // The middle of each segment, as fractions of the "8"'s ink box.
    struct Sample {
        Segment segment;
        double x, y;
    };
    static constexpr Sample kSamples[] = {
        {A, 0.5, 0.07},  {B, 0.89, 0.28}, {C, 0.89, 0.72}, {D, 0.5, 0.93},
        {E, 0.11, 0.72}, {F, 0.11, 0.28}, {G, 0.5, 0.5},
    };
    uint8_t lit = 0;
    for (const Sample& s : kSamples) {
        const int x = static_cast<int>(ink.left() + s.x * ink.width());
        const int y = static_cast<int>(1 + s.y * ink.height());
        if (img.valid(x, y) && qGray(img.pixel(x, y)) > 128) lit |= s.segment;
    }
    return lit;
}

// How far row (or column) i of a bar t pixels thick is cut back at each end:
// the middle reaches furthest, giving pointed ends on whole pixels.
int bevel(int i, int t) { return std::abs(2 * i - (t - 1)) / 2; }

Layout makeLayout(int style, QSize position) {
    Layout out;
    const int w = position.width(), h = position.height();
    if (w < 5 || h < 7) return out;
    const bool mini = style == 2, modern = style == 1;
    int t = std::max(1, static_cast<int>(std::lround(w * 0.16)));
    if (mini) t = std::max(1, t - 1);
    constexpr int g = 1;  // the dark gap between segments
    const int margin = std::max(1, static_cast<int>(std::lround(w * 0.16))) + (mini ? 1 : 0);
    const int x0 = margin, x1 = w - margin + 1;
    // As tall as the position allows, a pixel or two short of its edges.
    const int wanted = h >= 20 ? h - 2 : h - 1;
    const int bar = std::max(1, (wanted - 3 * t - 4 * g) / 2);  // length of a vertical
    const int tall = 3 * t + 2 * bar + 4 * g;
    const int y0 = std::max(0, (h - tall) / 2);
    const int yMid = y0 + t + g + bar + g;
    const int yBottom = yMid + t + g + bar + g;

    // A horizontal bar: rows [top, top + t), its ends pointed except on the
    // modern face.
    const auto horizontal = [&](int top) {
        std::vector<QRect> rects;
        for (int i = 0; i < t; ++i) {
            const int cut = modern ? 0 : 1 + bevel(i, t);
            rects.emplace_back(QPoint(x0 + cut, top + i), QPoint(x1 - 1 - cut, top + i));
        }
        return rects;
    };
    // A vertical bar: columns [left, left + t), rows [top, top + bar).
    const auto vertical = [&](int left, int top) {
        std::vector<QRect> rects;
        for (int j = 0; j < t; ++j)
            rects.emplace_back(QPoint(left + j, top), QPoint(left + j, top + bar - 1));
        return rects;
    };
    const int upper = y0 + t + g, lower = yMid + t + g;
    out.segments[0] = horizontal(y0);
    out.segments[1] = vertical(x1 - t, upper);
    out.segments[2] = vertical(x1 - t, lower);
    out.segments[3] = horizontal(yBottom);
    out.segments[4] = vertical(x0, lower);
    out.segments[5] = vertical(x0, upper);
    out.segments[6] = horizontal(yMid);
    out.pointed[0] = out.pointed[3] = out.pointed[6] = !modern;
    // The point sits in the gap to the next position, level with the bottom bar.
    const int pointSize = std::max(1, std::min(t, w - x1 - 1));
    out.segments[7] = {
        QRect(std::min(w - pointSize, x1), yBottom + t - pointSize, pointSize, pointSize)};
    return out;
}

}  // namespace

uint8_t segmentsOf(int faceStyle, QChar c) {
    // All groups run on the GUI thread; the cache holds the few characters shown.
    static std::map<std::pair<int, char16_t>, uint8_t> cache;
    const int style = normalStyle(faceStyle);
    const auto key = std::make_pair(style, c.unicode());
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, sampleSegments(style, c)).first;
    return it->second;
}

bool takesPosition(int faceStyle, QChar c) {
    if (c != u'.') return true;
    const Probe& p = probe(normalStyle(faceStyle));
    if (!p.face) return true;
    const auto glyphs = p.face->font.glyphIndexesForString(QString(c));
    const auto advances = p.face->font.advancesForGlyphIndexes(glyphs);
    return advances.isEmpty() || advances.first().x() > 0;
}

const Layout& layout(int faceStyle, QSize position) {
    static std::map<std::tuple<int, int, int>, Layout> cache;
    const int style = normalStyle(faceStyle);
    const auto key = std::make_tuple(style, position.width(), position.height());
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, makeLayout(style, position)).first;
    return it->second;
}

namespace {
// Opaque rectangles straight into a 32-bit image: a board update fills some
// thousand small bars, where a QPainter per position costs more than the pixels.
bool fillsDirectly(const QImage& surface) {
    const QImage::Format f = surface.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

void fillDirect(uchar* bits, qsizetype bytesPerLine, const QRect& bounds, const QRect& r,
                QRgb opaque) {
    const QRect clipped = r & bounds;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        std::fill(line + clipped.left(), line + clipped.right() + 1, opaque);
    }
}
}  // namespace

void drawPosition(QImage& surface, QPoint origin, const Layout& layout, uint8_t segments,
                  QRgb colour, double scale) {
    const bool direct = fillsDirectly(surface);
    const QRgb opaque = colour | 0xFF000000u;
    std::optional<QPainter> painter;
    if (!direct) painter.emplace(&surface);
    // bits() detaches the image once, not at every line.
    uchar* bits = direct ? surface.bits() : nullptr;
    const qsizetype bytesPerLine = surface.bytesPerLine();
    const QRect bounds = surface.rect();
    const QColor c(colour);
    const auto fill = [&](const QRect& r) {
        if (direct)
            fillDirect(bits, bytesPerLine, bounds, r, opaque);
        else
            painter->fillRect(r, c);
    };
    for (size_t s = 0; s < layout.segments.size(); ++s) {
        if (!(segments & (1u << s)) || layout.segments[s].empty()) continue;
        if (scale == 1.0) {
            for (const QRect& r : layout.segments[s]) fill(r.translated(origin));
            continue;
        }
        QRect box;
        for (const QRect& r : layout.segments[s]) box |= r;
        box = DrawScale::scaled(box.translated(origin), scale);
        if (!layout.pointed[s]) {
            fill(box);
            continue;
        }
        const int t = box.height();
        for (int i = 0; i < t; ++i) {
            const int cut = bevel(i, t);
            fill(QRect(box.left() + cut, box.top() + i, box.width() - 2 * cut, 1));
        }
    }
}

}  // namespace DigitSegments
