/*
 * Turns a value into the characters a digit group shows. shownText calls formattedText, which
 * first replaces special values by the zero mode, then fills with zeros, then appends the shift;
 * shownText cuts the result last. The order matters: a zero replaced by an empty text is gone
 * before the filling sees it.
 */
#include "widgets/segments/DigitFormat.h"

#include <cmath>

namespace DigitFormat {

namespace {

bool equals(const ScalarValue& v, double target) {
    // Compared exactly and before any rounding, so 0.4 does not count as zero even though
    // zeroFilled would show it as 0.
    if (v.isNumber()) return v.number() == target;
    if (v.text().isEmpty()) return false;
    const auto n = Numeric::parse(v.text());
    return n && *n == target;
}

}  // namespace

bool isZero(const ScalarValue& v) { return equals(v, 0.0); }

bool isMinusOne(const ScalarValue& v) { return equals(v, -1.0); }

bool isEmptyText(const ScalarValue& v) { return v.isText() && v.text().isEmpty(); }

ScalarValue applyZeroMode(const ScalarValue& v, int zeroMode) {
    switch (zeroMode) {
        case 0:
            if (isZero(v) || isEmptyText(v)) return QString();
            break;
        case 1:
            if (isZero(v) || isEmptyText(v)) return ScalarValue(0);
            break;
        case 2:
            // In this mode -1 shows as 0 while a real 0 goes blank. Both tests look at the
            // original value, so the 0 made from -1 is not blanked in turn.
            if (isMinusOne(v)) return ScalarValue(0);
            if (isZero(v)) return QString();
            break;
        case 3:
            if (isMinusOne(v) || isZero(v) || isEmptyText(v)) return ScalarValue(0);
            break;
        default:
            break;
    }
    return v;
}

QString zeroFilled(double number, int digits) {
    // Rounded half away from zero: a fare of 2.5 shows as 3.
    const double r = std::round(number);
    QString magnitude = QString::number(std::fabs(r), 'f', 0);
    if (magnitude.size() < digits) magnitude.prepend(QString(digits - magnitude.size(), u'0'));
    // The sign comes from the rounded number: -0.4 filled to three digits is "000", not "-000". It
    // is added after the filling and so comes on top of the digit count.
    return r < 0 ? QStringLiteral("-") + magnitude : magnitude;
}

QString formattedText(const ScalarValue& value, int zeroMode, int fillZero, int shift) {
    const ScalarValue v = applyZeroMode(value, zeroMode);
    QString text;
    // A negative fill is treated as no filling.
    const auto number = fillZero > 0 ? v.toNumber() : std::nullopt;
    if (number)
        text = zeroFilled(*number, fillZero);
    else
        text = v.toText();
    if (shift > 0) text.append(QString(shift, u' '));
    return text;
}

QString shownText(const ScalarValue& value, int zeroMode, int fillZero, int shift, int digitCount) {
    if (digitCount <= 0) return QString();
    const QString text = formattedText(value, zeroMode, fillZero, shift);
    // Cutting from the left drops the sign and the leading digits first: "12" shifted by 2 is "12
    // ", and three positions show "2  ".
    return text.size() > digitCount ? text.right(digitCount) : text;
}

}  // namespace DigitFormat
