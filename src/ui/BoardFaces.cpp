/*
 * Turns the typeface names the board uses into fonts of the mapped families, sized in pixels.
 */
#include "ui/BoardFaces.h"

#include <cmath>

namespace BoardFaces {

QString familyFor(const QString& windowsFace) {
    if (windowsFace == QStringLiteral("K_NumC1") ||
        windowsFace == QStringLiteral("カナリエ数字平体") ||
        windowsFace == QStringLiteral("ＭＳ ゴシック"))
        return QStringLiteral("IPAGothic");
    if (windowsFace == QStringLiteral("ＭＳ Ｐゴシック")) return QStringLiteral("IPAPGothic");
    if (windowsFace == QStringLiteral("ＭＳ 明朝")) return QStringLiteral("IPAMincho");
    // Unknown names pass through, which is how compactNumeralFont gets its family.
    return windowsFace;
}

QFont font(const QString& windowsFace, double points, bool bold) {
    QFont f(familyFor(windowsFace));
    // 12 points become 16 pixels. The lower bound of 1 is there because Qt refuses a pixel size of
    // 0 or less.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    f.setBold(bold);
    return f;
}

QFont compactNumeralFont(double points) {
    QFont f = font(QStringLiteral("DejaVu Sans"), points, true);
    f.setStretch(QFont::Condensed);
    return f;
}

}  // namespace BoardFaces
