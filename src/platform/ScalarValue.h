#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

// A value that is either a number or a text, as the board cells and the route
// table accept it. Reading it back gives exactly what was stored.
class ScalarValue {
  public:
    ScalarValue() : value_(0.0) {}
    ScalarValue(int v) : value_(static_cast<double>(v)) {}
    ScalarValue(double v) : value_(v) {}
    ScalarValue(const QString& text) : value_(text) {}
    ScalarValue(const char* text) : value_(QString::fromUtf8(text)) {}

    bool isText() const { return std::holds_alternative<QString>(value_); }
    bool isNumber() const { return !isText(); }
    double number() const { return isNumber() ? std::get<double>(value_) : 0.0; }
    const QString& text() const;

    // The value as a text: a number in plain decimal (integers without a point).
    QString toText() const;
    // The numeric value, when the value is a number or a text that reads as one.
    std::optional<double> toNumber() const;

    bool operator==(const ScalarValue& other) const { return value_ == other.value_; }

  private:
    std::variant<double, QString> value_;
};

namespace Numeric {

// Whether a text reads as a number: blanks around it, an optional sign, digits
// with an optional decimal point, an optional exponent.
std::optional<double> parse(const QString& text);

// The numeric value of a text: leading blanks skipped, then the
// longest prefix that reads as a number; 0 when there is none ("12ab" → 12).
double val(const QString& text);

// A number as plain decimal text (12, -3, 1.5), without a leading blank.
QString format(double value);

// Rounds to the nearest integer, ties to even, as every integer conversion of
// the program does (2.5 → 2, 3.5 → 4).
double roundHalfEven(double value);

// Rounded, then checked against the signed 16-bit range; nullopt on overflow.
std::optional<int16_t> toInt16(double value);

}  // namespace Numeric
