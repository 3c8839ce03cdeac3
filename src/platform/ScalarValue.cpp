/*
 * Reads, prints and rounds numbers for values that hold either a number or a text. ScalarValue
 * hands its conversions to Numeric, where parse() demands that the whole text be a number and
 * val() takes what it can from the start.
 */
#include "platform/ScalarValue.h"

#include <cmath>
#include <limits>

const QString& ScalarValue::text() const {
    // Gives a number's text() something lasting to refer to.
    static const QString empty;
    return isText() ? std::get<QString>(value_) : empty;
}

QString ScalarValue::toText() const { return isText() ? text() : Numeric::format(number()); }

std::optional<double> ScalarValue::toNumber() const {
    if (isNumber()) return number();
    return Numeric::parse(text());
}

namespace {

// Moves i past a run of the digits 0 to 9 (no other scripts' digits); returns
// how many there were.
qsizetype skipDigits(const QString& t, qsizetype& i) {
    const qsizetype start = i;
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') ++i;
    return i - start;
}

}  // namespace

namespace Numeric {

std::optional<double> parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    qsizetype digits = skipDigits(t, i);
    if (i < t.size() && t[i] == '.') {
        ++i;
        digits += skipDigits(t, i);
    }
    // Digits on either side of the point will do: "-.5" passes, "." does not.
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (skipDigits(t, i) == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Overflow such as "1e999" gives no value rather than infinity.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

double val(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    skipDigits(t, i);
    if (i < t.size() && t[i] == '.') {
        ++i;
        skipDigits(t, i);
    }
    bool ok = false;
    // No exponent is read here, so "1e5" gives 1; a lone sign fails to convert and gives 0.
    const double v = t.left(i).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString format(double value) {
    // The size limit keeps the cast within the range of long long. Other values get 15 significant
    // digits, so 0.1 + 0.2 prints as 0.3.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', std::numeric_limits<double>::max_digits10 - 2);
}

// nearbyint follows the current rounding mode; ties go to even under the default one.
double roundHalfEven(double value) { return std::nearbyint(value); }

std::optional<int16_t> toInt16(double value) {
    // NaN would pass both range comparisons below and reach the cast.
    if (!std::isfinite(value)) return std::nullopt;
    const double r = roundHalfEven(value);
    // Tested after rounding: 32767.4 fits, while 32767.5 becomes 32768 and is refused.
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<int16_t>(r);
}

}  // namespace Numeric
