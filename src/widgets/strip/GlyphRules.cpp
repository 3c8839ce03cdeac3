#include "widgets/strip/GlyphRules.h"

#include "platform/Cp932.h"
#include "widgets/strip/Cp932Characters.h"

namespace {

// Signed codes bounding the font-mode classes: below kKanjiStart are symbols,
// full-width digits and letters and kana (0x8000..0x889E); kAlnumFirst..kAlnumLast
// are the full-width digits and Latin letters (0x824F..0x829A).
constexpr int kKanjiStart = -30561;
constexpr int kAlnumFirst = -32177;
constexpr int kAlnumLast = -32102;

// Characters that stand turned in vertical writing.
const QString kTransposed =
    QStringLiteral("（）『』〔〕「」［］＜＞｛｝〈〉《》【】\uFF5E＝→←⇒⇔\uFF0D");

}  // namespace

namespace GlyphRules {

GlyphFace faceFor(int fontMode, int v) {
    switch (fontMode) {
        case 1:
            return GlyphFace::Mincho;
        case 2:
            return v < kKanjiStart ? GlyphFace::Mincho : GlyphFace::Gothic;
        case 3:
            return v < kKanjiStart ? GlyphFace::Gothic : GlyphFace::Mincho;
        case 4:
            return (v >= kAlnumFirst && v <= kAlnumLast) ? GlyphFace::Gothic : GlyphFace::Mincho;
        default:
            return GlyphFace::Gothic;
    }
}

GlyphPlan plan(const QString& piece, int fontMode) {
    GlyphPlan p;
    p.printed = piece;
    if (piece == QStringLiteral("ー")) {
        p.printed = QStringLiteral("丨");
    } else if (piece == QStringLiteral("申") || piece == QStringLiteral("山")) {
        // These two sit one pixel left of centre in the Gothic face.
        if (fontMode == 0) p.x = 1;
    } else if (piece.size() == 1 && kTransposed.contains(piece)) {
        p.transposed = true;
    } else if (piece == QStringLiteral("。") || piece == QStringLiteral("、")) {
        p.x = 10;
        p.y = -10;
    }
    p.printedCp932 = Cp932::encode(p.printed);
    p.face = faceFor(fontMode, Cp932Characters::signedCode(p.printedCp932));
    return p;
}

}  // namespace GlyphRules
