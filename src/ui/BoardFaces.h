#pragma once

#include <QFont>
#include <QString>

// The Windows typefaces the board names, mapped to the Japanese faces we ship with.
namespace BoardFaces {

// "K_NumC1" and "カナリエ数字平体" (bold faces with full-width digits) → IPAGothic,
// "ＭＳ Ｐゴシック" → IPAPGothic, "ＭＳ ゴシック" → IPAGothic, "ＭＳ 明朝" → IPAMincho;
// any other name is taken as a family name.
QString familyFor(const QString& windowsFace);

// Sizes in points at 96 dots per inch, turned into pixels so the board looks
// the same whatever the screen's logical resolution.
QFont font(const QString& windowsFace, double points, bool bold);

// The labels' numbers in the LED looks: DejaVu Sans condensed bold, whose
// digits are half-width, of one height and equally wide.
QFont compactNumeralFont(double points);

}  // namespace BoardFaces
