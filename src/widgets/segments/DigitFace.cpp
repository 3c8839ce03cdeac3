/*
 * Supplies the digit group's size steps and its seven-segment fonts, scaled to the width of a
 * position. scaledFace looks a face up in a cache; on a miss makeFace measures an "8" at a
 * reference size and derives the pixel size from its advance. Callers share the cached face
 * through a const pointer.
 */
#include "widgets/segments/DigitFace.h"

#include <QFont>
#include <map>
#include <tuple>

namespace DigitFace {

SizeStep sizeStep(int sizeStep) {
    switch (sizeStep) {
        case 1:
            // The widths and heights are multiples of 15 twips and so whole pixels: this step is
            // 17 by 26.
            return {255, 390, 24};
        case 2:
            return {285, 435, 27};
        case 3:
            return {165, 225, 14};
        default:
            return {195, 300, 18};
    }
}

QString family(int faceStyle) {
    switch (faceStyle) {
        case 1:
            return QStringLiteral("DSEG7 Modern");
        case 2:
            return QStringLiteral("DSEG7 Classic Mini");
        default:
            return QStringLiteral("DSEG7 Classic");
    }
}

namespace {

// Measured at this size, then scaled: the outlines scale linearly without hinting.
constexpr double kReferencePixels = 100.0;

ScaledFace makeFace(int style, bool bold, double positionWidth) {
    QFont f(family(style));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Keeps Qt from filling a character the family does not hold with another font's glyph.
    f.setStyleStrategy(QFont::NoFontMerging);
    ScaledFace face;
    face.font = QRawFont::fromFont(f);
    face.font.setPixelSize(kReferencePixels);
    const auto eight = face.font.glyphIndexesForString(QStringLiteral("8"));
    // A face that cannot be measured goes back with advance 0, which callers can test for.
    if (eight.isEmpty()) return face;
    const auto adv = face.font.advancesForGlyphIndexes(eight);
    const double refAdvance = adv.isEmpty() ? 0.0 : adv.first().x();
    if (refAdvance <= 0) return face;
    // An "8" advancing 80 at 100 pixels needs 25 pixels for a position 20 wide.
    const double pixels = kReferencePixels * positionWidth / refAdvance;
    // Measured before the font is resized, because the ink values below are scaled from the
    // reference size.
    const QRectF ink = face.font.boundingRect(eight.first());
    face.font.setPixelSize(pixels);
    face.advance = positionWidth;
    face.inkTop = ink.top() * pixels / kReferencePixels;
    face.inkHeight = ink.height() * pixels / kReferencePixels;
    return face;
}

}  // namespace

std::shared_ptr<const ScaledFace> scaledFace(int faceStyle, bool bold, double positionWidth) {
    // All groups run on the GUI thread; the cache only grows by a few faces.
    static std::map<std::tuple<int, bool, double>, std::shared_ptr<const ScaledFace>> cache;
    // Styles 0, 7 and -1 share one cache entry, matching the default in family().
    const int style = (faceStyle == 1 || faceStyle == 2) ? faceStyle : 0;
    const auto key = std::make_tuple(style, bold, positionWidth);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, std::make_shared<ScaledFace>(makeFace(style, bold, positionWidth)))
                 .first;
    return it->second;
}

}  // namespace DigitFace
