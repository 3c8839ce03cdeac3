/*
 * Checks how a value becomes the characters of a seven-segment group. A table of cases runs
 * through shownText(), which applies the zero mode, zero filling, the shift and the cut to the
 * number of positions, and compares the result position by position. The tests after it call the
 * single steps directly: the tests for zero, -1 and empty text, the zero mode and the filling. The
 * last one gives extreme widths and shifts.
 */
#include <gtest/gtest.h>

#include "widgets/segments/DigitFormat.h"

namespace {

// Positions from the left as a group of `digitCount` shows them: '_' for a position
// that shows only its unlit "8", otherwise the lit character.
QString positions(const QString& shown, int digitCount) {
    QString p = QString(digitCount - shown.size(), u' ') + shown;
    p.replace(u' ', u'_');
    return p;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct FormatCase {
    const char* name;
    ScalarValue value;
    int zeroMode, fillZero, shift, digitCount;
    const char* expected;  // positions, '_' = unlit
};

class DigitFormatTable : public ::testing::TestWithParam<FormatCase> {};
// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

TEST_P(DigitFormatTable, ShowsPositions) {
    const auto& c = GetParam();
    const QString shown =
        DigitFormat::shownText(c.value, c.zeroMode, c.fillZero, c.shift, c.digitCount);
    EXPECT_LE(shown.size(), c.digitCount);
    EXPECT_EQ(positions(shown, c.digitCount), QString::fromUtf8(c.expected)) << shown.toStdString();
}

// As the cases show, mode 0 blanks a zero, mode 1 turns empty text into 0, mode 2 blanks a zero
// and shows -1 as 0, and mode 3 shows both -1 and empty text as 0. A shift adds blanks on the
// right before the text is cut to its last characters: 150 shifted by 3 in four positions keeps
// only its last 0, "0___".
const FormatCase kCases[] = {
    // The worked examples, four positions.
    {"Fare", 150, 0, 0, 0, 4, "_150"},
    {"ZeroBlankInMode0", 0, 0, 0, 0, 4, "____"},
    {"ZeroShownInMode1", 0, 1, 0, 0, 4, "___0"},
    {"MinusOneMode0", -1, 0, 0, 0, 4, "__-1"},
    {"MinusOneMode1", -1, 1, 0, 0, 4, "__-1"},
    {"MinusOneMode2", -1, 2, 0, 0, 4, "___0"},
    {"MinusOneMode3", -1, 3, 0, 0, 4, "___0"},
    {"EmptyMode2", "", 2, 0, 0, 4, "____"},
    {"FillTwo", 5, 0, 2, 0, 4, "__05"},
    {"ShiftOne", 150, 0, 0, 1, 4, "150_"},
    {"ShiftThree", 150, 0, 0, 3, 4, "0___"},
    {"SingleBlank", " ", 0, 0, 0, 4, "____"},
    // Zero and -1 tests on texts.
    {"TextZeroMode0", "0", 0, 0, 0, 4, "____"},
    {"TextDoubleZeroMode0", "00", 0, 0, 0, 4, "____"},
    {"PaddedTextZeroMode1", " 0 ", 1, 0, 0, 4, "___0"},
    {"TextMinusOneMode2", "-1", 2, 0, 0, 4, "___0"},
    {"TextMinusOneWithBlanksMode3", " -1 ", 3, 0, 0, 4, "___0"},
    {"TextZeroPointZeroMode2", "0.0", 2, 0, 0, 4, "____"},
    {"EmptyMode0", "", 0, 0, 0, 4, "____"},
    {"EmptyMode1", "", 1, 0, 0, 4, "___0"},
    {"EmptyMode3", "", 3, 0, 0, 4, "___0"},
    {"ZeroMode2", 0, 2, 0, 0, 4, "____"},
    {"ZeroMode3", 0, 3, 0, 0, 4, "___0"},
    {"MinusTwoUntouched", -2, 3, 0, 0, 4, "__-2"},
    // A negative mode (stored as written) does no zero handling at all.
    {"NegativeModeShowsZero", 0, -2, 0, 0, 4, "___0"},
    {"NegativeModeShowsMinusOne", -1, -2, 0, 0, 4, "__-1"},
    {"NegativeModeEmpty", "", -2, 0, 0, 4, "____"},
    // A mode above 3 (possible only through a loaded set or the dialog) likewise.
    {"ModeFiveShowsZero", 0, 5, 0, 0, 4, "___0"},
    // Zero filling.
    {"FillThreeShort", 5, 0, 3, 0, 4, "_005"},
    {"FillThreeLongKeptWhole", 1234, 0, 3, 0, 4, "1234"},
    {"FillThreeNegative", -5, 0, 3, 0, 4, "-005"},
    {"FillNumericText", " 12 ", 0, 3, 0, 4, "_012"},
    {"FillAfterModeOneZero", 0, 1, 2, 0, 4, "__00"},
    {"FillSkipsNonNumericText", "AB", 0, 3, 0, 4, "__AB"},
    {"FillSkipsEmptyText", "", 0, 3, 0, 4, "____"},
    {"FillRoundsFraction", 2.5, 0, 2, 0, 4, "__03"},
    {"NegativeFillIgnored", 7, 0, -1, 0, 4, "___7"},
    {"FillThenShift", 5, 0, 2, 1, 4, "_05_"},
    // Cutting to the positions.
    {"LongTextShowsLastChars", "ABCDEF", 0, 0, 0, 4, "CDEF"},
    {"LongNumberShowsLastDigits", 123456, 0, 0, 0, 4, "3456"},
    {"NonNumericTextAsIs", "abc", 1, 0, 0, 4, "_abc"},
    {"Fraction", 1.5, 0, 0, 0, 4, "_1.5"},
    {"AllEights", "8888", 0, 0, 0, 4, "8888"},
    {"TwoPositionsShiftOne", 5, 0, 0, 1, 2, "5_"},
    {"ShiftBeyondPositions", 5, 0, 0, 9, 4, "____"},
    {"NoPositions", 150, 0, 0, 0, 0, ""},
    {"FifteenPositions", -32768, 0, 0, 0, 15, "_________-32768"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DigitFormatTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DigitFormat, ZeroAndMinusOneTestsNeverFail) {
    struct Probe {
        ScalarValue v;
        bool zero, minusOne, empty;
    };
    // Numeric texts count like numbers, with blanks around them or a fraction of zero. A single
    // blank is neither zero nor empty. A full-width "０", the unfinished "1e" and "1e999", too
    // large for a double, simply answer no to each question.
    const Probe probes[] = {
        {0, true, false, false},      {0.0, true, false, false},    {-1, false, true, false},
        {"", false, false, true},     {"0", true, false, false},    {"00", true, false, false},
        {" 0", true, false, false},   {"-1", false, true, false},   {"-1.0", false, true, false},
        {" ", false, false, false},   {"abc", false, false, false}, {"1e", false, false, false},
        {"-", false, false, false},   {"０", false, false, false},  {"1e999", false, false, false},
        {1e300, false, false, false},
    };
    for (const auto& p : probes) {
        // Names the value in a failure, since all probes share the same three checks.
        SCOPED_TRACE(p.v.toText().toStdString());
        EXPECT_EQ(DigitFormat::isZero(p.v), p.zero);
        EXPECT_EQ(DigitFormat::isMinusOne(p.v), p.minusOne);
        EXPECT_EQ(DigitFormat::isEmptyText(p.v), p.empty);
    }
}

TEST(DigitFormat, ZeroModeKeepsKindOfValue) {
    // Mode 1 turns an empty text into the number 0, mode 0 turns 0 into the empty text.
    EXPECT_TRUE(DigitFormat::applyZeroMode(QString(), 1).isNumber());
    // The kind of the result matters to the next step, because filling skips an empty text but
    // would pad a number.
    EXPECT_TRUE(DigitFormat::applyZeroMode(0, 0).isText());
    // A value untouched by the mode comes back exactly.
    EXPECT_EQ(DigitFormat::applyZeroMode(QStringLiteral(" 7 "), 3),
              ScalarValue(QStringLiteral(" 7 ")));
}

TEST(DigitFormat, ZeroFilledKeepsSignInFront) {
    EXPECT_EQ(DigitFormat::zeroFilled(5, 3), QStringLiteral("005"));
    // The width counts digits without the sign, so -5 filled to 3 takes four characters.
    EXPECT_EQ(DigitFormat::zeroFilled(-5, 3), QStringLiteral("-005"));
    EXPECT_EQ(DigitFormat::zeroFilled(1234, 3), QStringLiteral("1234"));
    EXPECT_EQ(DigitFormat::zeroFilled(0, 1), QStringLiteral("0"));
    // -0.4 rounds to zero, and no minus sign may be left over.
    EXPECT_EQ(DigitFormat::zeroFilled(-0.4, 2), QStringLiteral("00"));
}

TEST(DigitFormat, HugeFillAndShiftStayBounded) {
    // The largest 16-bit values must still give no more than the four positions. The fill is cut
    // to its last four characters, and the shift pushes the 5 out and leaves four blanks.
    EXPECT_EQ(DigitFormat::shownText(5, 0, 32767, 0, 4), QStringLiteral("0005"));
    EXPECT_EQ(DigitFormat::shownText(5, 0, 0, 32767, 4), QStringLiteral("    "));
}

}  // namespace
