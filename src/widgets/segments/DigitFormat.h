#pragma once

#include <QString>
#include <cstdint>

#include "platform/ScalarValue.h"

// The text a digit group shows for a value: zero handling, zero filling and
// the shift to the left, cut to the group's positions. Pure, so every rule can
// be checked without painting.
namespace DigitFormat {

// A number equal to 0, or a non-empty text that reads as one ("0", " 00 ").
bool isZero(const ScalarValue& v);
// The same for -1.
bool isMinusOne(const ScalarValue& v);
// Only a text of length 0; a number is never empty.
bool isEmptyText(const ScalarValue& v);

// Zero handling by mode (0 to 3; any other mode leaves the value alone).
ScalarValue applyZeroMode(const ScalarValue& v, int zeroMode);

// The number with at least `digits` digits, made up with leading zeros; the
// sign stays in front ("-005"). The number is rounded to an integer first.
QString zeroFilled(double number, int digits);

// Zero handling, zero filling and shift: the full text before it is cut.
QString formattedText(const ScalarValue& value, int zeroMode, int fillZero, int shift);

// The last `digitCount` characters of the formatted text (all of it when shorter).
QString shownText(const ScalarValue& value, int zeroMode, int fillZero, int shift, int digitCount);

}  // namespace DigitFormat
