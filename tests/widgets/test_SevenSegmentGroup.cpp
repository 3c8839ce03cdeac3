/*
 * Draws seven-segment rows into an off-screen image and checks the result by reading pixels and
 * text back. Each test gets a fresh group from the fixture, sets properties and examines
 * surface(), shownText() or the stored values. The order of calls matters: face, size, digit
 * count, colours, setValue and lightAll show up at once, while shift, zero fill and zero mode wait
 * for the next redraw. Setters limit their input, but ReadProperties and askSettings store what
 * they are given, and several tests rest on that difference. Helper functions turn an image into
 * lit positions or connected regions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "support/TestServices.h"
#include "widgets/SevenSegmentGroup.h"
#include "widgets/segments/DigitFace.h"

namespace {

// Group colours carry red in the low byte and blue in the third, the reverse of QRgb. The default
// lit colour 0x72D2F8 therefore becomes red 0xF8, green 0xD2, blue 0x72.
QRgb rgbOf(uint32_t bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// One letter per position: 'L' when it holds the lit colour, '_' when it holds
// only greys (unlit segments, background and their blends), '?' otherwise.
std::string litPositions(const QImage& image, int digitCount, uint32_t lit) {
    // One known format lets the loops compare pixels the same way for a widget grab and for the
    // group's own surface.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    // The image width has to be a multiple of digitCount. A remainder would shift the later
    // positions and leave columns on the right unread.
    const int width = img.width() / digitCount;
    std::string out;
    for (int k = 0; k < digitCount; ++k) {
        bool hasLit = false, onlyGrey = true;
        for (int y = 0; y < img.height(); ++y)
            for (int x = k * width; x < (k + 1) * width; ++x) {
                // The alpha byte is masked off here and in the comparison, because qRgb sets it to
                // 0xFF and it says nothing about the colour.
                const QRgb c = img.pixel(x, y) & 0xFFFFFF;
                if (c == (rgbOf(lit) & 0xFFFFFF)) hasLit = true;
                if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) onlyGrey = false;
            }
        // One exact lit pixel is enough for 'L', even if other pixels in the position are
        // coloured. The '_' result needs grey unlit and background colours, so this helper suits
        // the default palette and not the red and green used further down.
        out += hasLit ? 'L' : (onlyGrey ? '_' : '?');
    }
    return out;
}

// Every face at every size step, "-1.5" and "1234" after an unlit position,
// zoomed without smoothing: with MILNEA_SCREENSHOT_DIR set, saved there.
QImage digitSheet() {
    constexpr int kZoom = 6;
    std::vector<QImage> rows;
    for (int16_t style : {0, 1, 2})
        for (int16_t size : {0, 1, 2, 3}) {
            SevenSegmentGroup d;
            // The digit count is set before the value, so the surface has its final width when the
            // row image is sized. At size step 0 five positions of 13 pixels give 65, and the row
            // for both values is 130 wide.
            d.setFaceStyle(style);
            d.setSizeStep(size);
            d.setDigitCount(5);
            d.setValue(QStringLiteral("1234"));
            QImage row(d.surface().width() * 2, d.surface().height(), QImage::Format_RGB32);
            QPainter p(&row);
            // The same group supplies both halves, so its first picture must be painted before the
            // second value redraws the surface.
            p.drawImage(0, 0, d.surface());
            d.setValue(QStringLiteral("8.-5"));
            p.drawImage(d.surface().width(), 0, d.surface());
            // The painter has to let go of the row before scaled() reads it.
            p.end();
            rows.push_back(row.scaled(row.size() * kZoom));
        }
    // Rows differ in size between size steps, so the sheet takes the widest one and adds up the
    // heights, with a gap of kZoom pixels after each row.
    int width = 0, height = 0;
    for (const QImage& r : rows) {
        width = std::max(width, r.width());
        height += r.height() + kZoom;
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    // A new QImage has undefined contents, and narrower rows leave part of the sheet unpainted.
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    int y = 0;
    for (const QImage& r : rows) {
        p.drawImage(0, y, r);
        y += r.height() + kZoom;
    }
    return sheet;
}

// Members are built in the order of declaration, so the fakes exist before the constructor body
// passes their dialogs to the group, and they are destroyed after it.
class SevenSegmentGroupTest : public ::testing::Test {
  protected:
    FakeServices fakes;
    SevenSegmentGroup degit;
    SevenSegmentGroupTest() { degit.setDialogs(fakes.dialogs); }
};

TEST_F(SevenSegmentGroupTest, StartsWithTheDefaults) {
    EXPECT_EQ(degit.unlitColor(), 0x969696u);
    EXPECT_EQ(degit.litColor(), 0x72D2F8u);
    EXPECT_EQ(degit.backColor(), 0x808080u);
    EXPECT_EQ(degit.digitCount(), 4);
    EXPECT_EQ(degit.fillZero(), 0);
    EXPECT_EQ(degit.zeroMode(), 0);
    EXPECT_EQ(degit.shift(), 0);
    EXPECT_EQ(degit.sizeStep(), 0);
    EXPECT_EQ(degit.faceStyle(), 0);
    EXPECT_EQ(degit.value(), ScalarValue(0));
    EXPECT_TRUE(degit.value().isNumber());
    EXPECT_TRUE(degit.userSettable());
    EXPECT_TRUE(degit.digitsBold());
    EXPECT_EQ(degit.charExtra(), 0);
    // Four positions of 13 pixels make up the 52; 20 is the height at size step 0.
    EXPECT_EQ(degit.size(), QSize(52, 20));
    // A group still at its defaults has nothing to store, since only properties that differ from
    // them are written.
    EXPECT_TRUE(degit.WriteProperties().empty());
}

// Construction fills the surface but draws no unlit eights. The default background has three equal
// channels, so it reads the same in either byte order.
TEST_F(SevenSegmentGroupTest, NewGroupShowsOnlyItsBackgroundUntilFirstRedraw) {
    const QImage s = degit.surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.pixel(x, y) & 0xFFFFFF, 0x808080u);
}

// Pairs a setter with its getter through member pointers, so one test body can cover every limited
// property.
struct WriteCase {
    const char* name;
    void (SevenSegmentGroup::*write)(int16_t);
    int16_t (SevenSegmentGroup::*read)() const;
    int16_t written;
    int16_t stored;
};

class SevenSegmentGroupWrites : public SevenSegmentGroupTest,
                                public ::testing::WithParamInterface<WriteCase> {};
// Lets GoogleTest show the case name instead of raw bytes. It must stay in the namespace of
// WriteCase to be found by argument-dependent lookup.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Every case starts from a new fixture with four digits, so the upper limits in the table are 3
// for the shift and 4 for the zero fill.
TEST_P(SevenSegmentGroupWrites, StoresWithinLimits) {
    const auto& c = GetParam();
    (degit.*c.write)(c.written);
    EXPECT_EQ((degit.*c.read)(), c.stored);
}

// The limits are of different kinds. A digit count outside 1 to 15 falls back to 4 and a zero mode
// above 3 to 0, but shift is clamped, so 9 becomes 3 and -1 becomes 0. Zero fill is capped at the
// digit count with no lower bound, zero mode keeps negative numbers, and the face style is stored
// unchanged.
const WriteCase kWrites[] = {
    {"KetaZero", &SevenSegmentGroup::setDigitCount, &SevenSegmentGroup::digitCount, 0, 4},
    {"KetaNegative", &SevenSegmentGroup::setDigitCount, &SevenSegmentGroup::digitCount, -3, 4},
    {"KetaSixteen", &SevenSegmentGroup::setDigitCount, &SevenSegmentGroup::digitCount, 16, 4},
    {"KetaFifteen", &SevenSegmentGroup::setDigitCount, &SevenSegmentGroup::digitCount, 15, 15},
    {"KetaOne", &SevenSegmentGroup::setDigitCount, &SevenSegmentGroup::digitCount, 1, 1},
    {"ZeroModeFour", &SevenSegmentGroup::setZeroMode, &SevenSegmentGroup::zeroMode, 4, 0},
    {"ZeroModeThree", &SevenSegmentGroup::setZeroMode, &SevenSegmentGroup::zeroMode, 3, 3},
    {"ZeroModeNegative", &SevenSegmentGroup::setZeroMode, &SevenSegmentGroup::zeroMode, -2, -2},
    {"ShiftNine", &SevenSegmentGroup::setShift, &SevenSegmentGroup::shift, 9, 3},
    {"ShiftMinusOne", &SevenSegmentGroup::setShift, &SevenSegmentGroup::shift, -1, 0},
    {"ShiftTwo", &SevenSegmentGroup::setShift, &SevenSegmentGroup::shift, 2, 2},
    {"FillZeroSeven", &SevenSegmentGroup::setFillZero, &SevenSegmentGroup::fillZero, 7, 4},
    {"FillZeroNegativeAccepted", &SevenSegmentGroup::setFillZero, &SevenSegmentGroup::fillZero, -1,
     -1},
    {"DegitSizeFive", &SevenSegmentGroup::setSizeStep, &SevenSegmentGroup::sizeStep, 5, 0},
    {"DegitSizeTwo", &SevenSegmentGroup::setSizeStep, &SevenSegmentGroup::sizeStep, 2, 2},
    {"DegitStyleSeven", &SevenSegmentGroup::setFaceStyle, &SevenSegmentGroup::faceStyle, 7, 7},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so a new case must follow that.
INSTANTIATE_TEST_SUITE_P(Cases, SevenSegmentGroupWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// The width is the digit count times the position width of the size step: 13, 17, 19 or 11 pixels
// for steps 0 to 3. Fifteen positions at step 3 give 165. Rejected input resizes as its fallback
// does: step 9 counts as 0, and 16 digits count as 4.
TEST_F(SevenSegmentGroupTest, DigitCountAndSizeStepResize) {
    struct Case {
        int16_t digitCount, size;
        QSize expected;
    };
    const Case cases[] = {{4, 0, {52, 20}}, {4, 1, {68, 26}},   {4, 2, {76, 29}},  {4, 3, {44, 15}},
                          {2, 0, {26, 20}}, {15, 3, {165, 15}}, {16, 0, {52, 20}}, {1, 9, {13, 20}},
                          {0, 1, {68, 26}}, {-3, 2, {76, 29}}};
    // One group runs through all cases, so both properties are written each time and the size is
    // checked only after the second write.
    for (const auto& c : cases) {
        degit.setSizeStep(c.size);
        degit.setDigitCount(c.digitCount);
        EXPECT_EQ(degit.size(), c.expected) << c.digitCount << " " << c.size;
        EXPECT_EQ(degit.surface().size(), c.expected);
    }
}

// A limit is worked out once, from the digit count in force at the write. With two digits, 7
// becomes a fill of 2 and a shift of 1, and growing to ten digits does not bring the 7 back.
TEST_F(SevenSegmentGroupTest, LimitsUseTheDigitCountOfTheMomentOfTheWrite) {
    degit.setDigitCount(2);
    degit.setFillZero(7);
    degit.setShift(7);
    EXPECT_EQ(degit.fillZero(), 2);
    EXPECT_EQ(degit.shift(), 1);
    degit.setDigitCount(10);
    EXPECT_EQ(degit.fillZero(), 2);
    EXPECT_EQ(degit.shift(), 1);
    // With ten positions the largest shift is 9, so 7 is now stored as given.
    degit.setShift(7);
    degit.setDigitCount(3);  // not limited again
    EXPECT_EQ(degit.shift(), 7);
}

// Shift, zero fill and zero mode only store their number. Code that changes one of them has to
// cause a redraw before the display follows.
TEST_F(SevenSegmentGroupTest, FormattingWritesTakeEffectAtTheNextRedraw) {
    degit.setValue(150);
    EXPECT_EQ(degit.shownText(), QStringLiteral("150"));
    degit.setShift(1);
    degit.setFillZero(4);
    degit.setZeroMode(1);
    EXPECT_EQ(degit.shownText(), QStringLiteral("150"));
    // Assigning the value it already has must still redraw, so setValue may not skip equal values.
    degit.setValue(degit.value());
    // Three digits and the blank from the shift already take up all four positions, so a zero fill
    // of 4 adds no visible zero here.
    EXPECT_EQ(degit.shownText(), QStringLiteral("150 "));
    // The colours redraw at once.
    degit.setShift(0);
    // This write also brings in the shift of 0 stored just before. With the blank gone, the zero
    // fill of 4 turns 150 into 0150.
    degit.setLitColor(0x0000FF);
    EXPECT_EQ(degit.shownText(), QStringLiteral("0150"));
}

// Formatting works on a derived text and leaves the assigned value alone. The text " 7 " is shown
// trimmed and filled as 007 but reads back with its blanks, and -1 stays a number.
TEST_F(SevenSegmentGroupTest, ValueReadsBackExactlyWhatWasAssigned) {
    degit.setZeroMode(3);
    degit.setFillZero(3);
    degit.setValue(QStringLiteral(" 7 "));
    EXPECT_EQ(degit.value(), ScalarValue(QStringLiteral(" 7 ")));
    EXPECT_EQ(degit.shownText(), QStringLiteral("007"));
    degit.setValue(-1);
    EXPECT_TRUE(degit.value().isNumber());
    EXPECT_EQ(degit.value().number(), -1.0);
}

TEST_F(SevenSegmentGroupTest, LightAllLightsOrBlanksWhateverTheSettings) {
    degit.setDigitCount(2);
    degit.setShift(1);
    degit.setZeroMode(1);
    // Lighting everything replaces the value with one 8 per position. The shift of 1 must not push
    // an 8 out, yet it has to be back in force for the next setValue, which shows 5 followed by a
    // blank.
    degit.lightAll(true);
    EXPECT_EQ(degit.shownText(), QStringLiteral("88"));
    EXPECT_EQ(degit.value(), ScalarValue(QStringLiteral("88")));
    EXPECT_EQ(litPositions(degit.surface(), 2, degit.litColor()), "LL");
    EXPECT_EQ(degit.shift(), 1);
    EXPECT_EQ(degit.zeroMode(), 1);
    degit.setValue(5);
    EXPECT_EQ(degit.shownText(), QStringLiteral("5 "));
    EXPECT_EQ(litPositions(degit.surface(), 2, degit.litColor()), "L_");

    // Mode 1 would show an empty text as 0; a blanking reset shows nothing.
    degit.setFillZero(2);
    degit.lightAll(false);
    EXPECT_EQ(degit.shownText(), QString());
    EXPECT_EQ(degit.value(), ScalarValue(QString()));
    EXPECT_EQ(litPositions(degit.surface(), 2, degit.litColor()), "__");
    EXPECT_EQ(degit.fillZero(), 2);
}

// lightAll hands the settings back through the limits of the setters. Loaded values beyond those
// limits therefore change: with four digits shift 9 becomes 3, zero mode 6 becomes 0 and zero fill
// 9 becomes 4.
TEST_F(SevenSegmentGroupTest, LightAllReappliesLimitsToRememberedSettings) {
    degit.ReadProperties({{"Shift", 9}, {"ZeroMode", 6}, {"FillZero", 9}});
    degit.lightAll(true);
    EXPECT_EQ(degit.shift(), 3);
    EXPECT_EQ(degit.zeroMode(), 0);
    EXPECT_EQ(degit.fillZero(), 4);
}

// The rendered pixels of the worked examples: lit positions hold the lit
// colour, unlit ones only the greys of the unlit "8" and the background.
struct PixelCase {
    ScalarValue value;
    int16_t zeroMode, fillZero, shift;
    const char* expected;
};

TEST_F(SevenSegmentGroupTest, RenderedPositionsFollowTheFormatting) {
    // With mode 0 a zero shows nothing, while mode 1 shows it as one digit. A fill of 2 turns 5
    // into two lit positions. A shift of 3 moves 150 so far left that only its last digit remains,
    // and a text of six characters still lights just the four positions.
    const PixelCase cases[] = {
        {150, 0, 0, 0, "_LLL"},    {0, 0, 0, 0, "____"},        {0, 1, 0, 0, "___L"},
        {-1, 0, 0, 0, "__LL"},     {-1, 1, 0, 0, "__LL"},       {-1, 2, 0, 0, "___L"},
        {-1, 3, 0, 0, "___L"},     {"", 2, 0, 0, "____"},       {5, 0, 2, 0, "__LL"},
        {150, 0, 0, 1, "LLL_"},    {150, 0, 0, 3, "L___"},      {" ", 0, 0, 0, "____"},
        {"8888", 0, 0, 0, "LLLL"}, {"ABCDEF", 0, 0, 0, "LLLL"},
    };
    for (int16_t style : {0, 1, 2}) {
        degit.setFaceStyle(style);
        for (const auto& c : cases) {
            degit.setZeroMode(c.zeroMode);
            degit.setFillZero(c.fillZero);
            degit.setShift(c.shift);
            // The value comes last because this is the write that redraws; the three formatting
            // setters before it would otherwise show the previous case.
            degit.setValue(c.value);
            EXPECT_EQ(litPositions(degit.surface(), 4, degit.litColor()), c.expected)
                << "style " << style << " value " << c.value.toText().toStdString();
        }
    }
}

TEST_F(SevenSegmentGroupTest, EveryPositionShowsItsUnlitEightAtEverySizeStep) {
    for (int16_t size : {0, 1, 2, 3}) {
        degit.setSizeStep(size);
        for (int16_t digitCount : {1, 4, 15}) {
            degit.setDigitCount(digitCount);
            // With no segment lit, any pixel that differs from the background must be ink of an
            // unlit eight.
            degit.lightAll(false);
            const QImage s = degit.surface();
            const int width = s.width() / digitCount;
            // An exact division is needed first, or the column ranges below would not line up with
            // the positions.
            ASSERT_EQ(width * digitCount, s.width());
            // Each position has unlit ink in its left and right halves, none in
            // its first and last column: one "8" per position, the row filling the width.
            for (int k = 0; k < digitCount; ++k) {
                int left = 0, right = 0, edges = 0;
                for (int y = 0; y < s.height(); ++y) {
                    for (int x = k * width; x < (k + 1) * width; ++x) {
                        if ((s.pixel(x, y) & 0xFFFFFF) == 0x808080) continue;
                        (x < k * width + width / 2 ? left : right)++;
                        // Both outer columns must stay background, which keeps the eights of
                        // neighbouring positions from touching.
                        if (x == k * width || x == (k + 1) * width - 1) ++edges;
                    }
                }
                EXPECT_GT(left, 0) << size << "/" << digitCount << "/" << k;
                EXPECT_GT(right, 0) << size << "/" << digitCount << "/" << k;
                EXPECT_EQ(edges, 0) << size << "/" << digitCount << "/" << k;
            }
        }
    }
}

TEST_F(SevenSegmentGroupTest, LitEightCoversTheUnlitEightExactly) {
    // A lit "8" leaves none of the unlit colour visible in its position.
    degit.setBackColor(0x000000);
    // In the group's byte order this is pure red and the lit colour below is pure green. On a
    // black background, any red left in a pixel can come only from an unlit segment showing
    // through.
    degit.setUnlitColor(0x0000FF);
    degit.setLitColor(0x00FF00);
    degit.lightAll(true);
    const QImage s = degit.surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(qRed(s.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(SevenSegmentGroupTest, WindowRepaintOnlyCopiesTheSurface) {
    degit.setValue(150);
    degit.setShift(1);  // no redraw: the surface still shows the unshifted value
    // grab() runs the widget's own painting. If painting formatted the value again, the shift of 1
    // would show as LLL_ instead of _LLL.
    const QImage shown = degit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both sides are converted to one format so that the comparison is about the pixels.
    EXPECT_EQ(shown, degit.surface().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(litPositions(shown, 4, degit.litColor()), "_LLL");
}

// Whatever was drawn before, a redraw shows what a new group with the same
// settings shows: nothing of an earlier colour, face or size is left behind.
TEST_F(SevenSegmentGroupTest, RedrawMatchesAFreshGroupAfterEveryChange) {
    struct Settings {
        uint32_t back, unlit, lit;
        int16_t style, size, digitCount;
        ScalarValue value;
    };
    // The value is set last, so the final redraw of both groups happens with the complete
    // settings.
    const auto apply = [](SevenSegmentGroup& d, const Settings& s) {
        d.setBackColor(s.back);
        d.setUnlitColor(s.unlit);
        d.setLitColor(s.lit);
        d.setFaceStyle(s.style);
        d.setSizeStep(s.size);
        d.setDigitCount(s.digitCount);
        d.setValue(s.value);
    };
    // Each step changes one setting from the step before, so a drawing kept too long points to the
    // setting that failed to renew it. The last step blanks the row, which must remove the lit
    // 150.
    const Settings steps[] = {
        {0x808080, 0x969696, 0x72D2F8, 0, 0, 4, 150},
        {0x808080, 0x0000FF, 0x72D2F8, 0, 0, 4, 150},  // unlit colour
        {0x000000, 0x0000FF, 0x72D2F8, 0, 0, 4, 150},  // background
        {0x000000, 0x0000FF, 0x00FF00, 0, 0, 4, 150},  // lit colour
        {0x000000, 0x0000FF, 0x00FF00, 1, 0, 4, 150},  // face
        {0x000000, 0x0000FF, 0x00FF00, 1, 2, 4, 150},  // size step
        {0x000000, 0x0000FF, 0x00FF00, 1, 2, 6, 150},  // positions
        {0x000000, 0x0000FF, 0x00FF00, 1, 2, 6, QString()},
    };
    for (const auto& s : steps) {
        apply(degit, s);
        // This group has no earlier drawing to reuse, which makes its surface the reference for
        // the long-lived one.
        SevenSegmentGroup fresh;
        apply(fresh, s);
        ASSERT_EQ(degit.surface(), fresh.surface())
            << "style " << s.style << " size " << s.size << " keta " << s.digitCount;
    }
}

// The 8-connected regions of pixels of one colour: segments that touch, even
// at a corner, count as one.
int regionsOf(const QImage& img, QRgb colour) {
    // One flag per pixel, row by row. Each pixel of the colour not yet reached starts a new
    // region, and the fill below then marks everything connected to it.
    std::vector<bool> seen(static_cast<size_t>(img.width() * img.height()));
    int regions = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if ((img.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF) ||
                seen[static_cast<size_t>(y * img.width() + x)])
                continue;
            ++regions;
            std::vector<QPoint> todo{{x, y}};
            // Pixels are marked when they go on the list, not when they come off it, so none is
            // queued twice.
            seen[static_cast<size_t>(y * img.width() + x)] = true;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        // The bounds check has to come first, since neighbours of border pixels
                        // lie outside the image and may not be read.
                        if (!img.valid(q) || (img.pixel(q) & 0xFFFFFF) != (colour & 0xFFFFFF))
                            continue;
                        const auto i = static_cast<size_t>(q.y() * img.width() + q.x());
                        if (!seen[i]) {
                            seen[i] = true;
                            todo.push_back(q);
                        }
                    }
            }
        }
    return regions;
}

TEST_F(SevenSegmentGroupTest, SegmentsAreCrispWithADarkGapAtEverySizeAndFace) {
    // Hard edges: every pixel is background, unlit or lit, never a blend; and
    // each of the seven segments stands apart, lit and unlit alike.
    degit.setBackColor(0x000000);
    degit.setUnlitColor(0x0000FF);
    degit.setLitColor(0x00FF00);
    const QRgb back = qRgb(0, 0, 0), unlit = qRgb(0xFF, 0, 0), lit = qRgb(0, 0xFF, 0);
    for (int16_t style : {0, 1, 2})
        for (int16_t size : {0, 1, 2, 3}) {
            degit.setFaceStyle(style);
            degit.setSizeStep(size);
            // A single position keeps the count of regions equal to the count of segments.
            degit.setDigitCount(1);
            for (bool on : {false, true}) {
                degit.lightAll(on);
                const QImage s = degit.surface().convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < s.height(); ++y)
                    for (int x = 0; x < s.width(); ++x) {
                        // Full alpha is forced in because qRgb sets it in the three reference
                        // colours.
                        const QRgb c = s.pixel(x, y) | 0xFF000000;
                        ASSERT_TRUE(c == back || c == unlit || c == lit)
                            << style << "/" << size << " at " << x << "," << y;
                    }
                // A lit eight has seven separate lit regions and no unlit one; a blank has the
                // reverse. Two segments touching at a corner would already lower the count to six.
                EXPECT_EQ(regionsOf(s, on ? lit : unlit), 7) << style << "/" << size << "/" << on;
                EXPECT_EQ(regionsOf(s, on ? unlit : lit), 0) << style << "/" << size << "/" << on;
            }
            // "1" lights two segments, "-" one, each apart from the rest.
            degit.setValue(QStringLiteral("1"));
            EXPECT_EQ(regionsOf(degit.surface(), lit), 2) << style << "/" << size;
            degit.setValue(QStringLiteral("-"));
            EXPECT_EQ(regionsOf(degit.surface(), lit), 1) << style << "/" << size;
        }
}

// The sheet is always built, which exercises every face and size step, but a file is written only
// when the environment variable names a directory.
TEST_F(SevenSegmentGroupTest, DigitSheetForTheEye) {
    const QImage sheet = digitSheet();
    EXPECT_FALSE(sheet.isNull());
    const QByteArray dir = qgetenv("MILNEA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(dir) + QStringLiteral("/digits_zoomed.png")));
    }
}

TEST_F(SevenSegmentGroupTest, ColoursAreBlueGreenRed) {
    degit.setBackColor(0x0000FF);  // red
    // No segment reaches the first column of a position, so this corner pixel shows the plain
    // background. The getter still returns the number in the group's own byte order.
    EXPECT_EQ(degit.surface().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(degit.backColor(), 0x0000FFu);
}

// Style numbers without a face of their own, such as 7 and -1, use the family of style 0. The
// group nevertheless keeps the number it was given.
TEST_F(SevenSegmentGroupTest, FacesByStyle) {
    EXPECT_EQ(DigitFace::family(0), QStringLiteral("DSEG7 Classic"));
    EXPECT_EQ(DigitFace::family(1), QStringLiteral("DSEG7 Modern"));
    EXPECT_EQ(DigitFace::family(2), QStringLiteral("DSEG7 Classic Mini"));
    EXPECT_EQ(DigitFace::family(7), QStringLiteral("DSEG7 Classic"));
    EXPECT_EQ(DigitFace::family(-1), QStringLiteral("DSEG7 Classic"));
    for (int style : {0, 1, 2}) {
        const auto face = DigitFace::scaledFace(style, true, 13.0);
        EXPECT_TRUE(face->font.isValid());
        EXPECT_EQ(face->font.familyName(), DigitFace::family(style));
        // 13 is the position width at size step 0, and the ink limit of 20 below is the height of
        // that step.
        EXPECT_DOUBLE_EQ(face->advance, 13.0);
        EXPECT_GE(face->font.weight(), QFont::Bold);
        EXPECT_LT(DigitFace::scaledFace(style, false, 13.0)->font.weight(), QFont::Bold);
        EXPECT_LE(face->inkHeight, 20.0);
    }
    // Style 7 is drawn exactly as style 0.
    degit.setValue(150);
    // A deep copy holds the picture of style 0 while the group goes on redrawing.
    const QImage classic = degit.surface().copy();
    degit.setFaceStyle(7);
    EXPECT_EQ(degit.faceStyle(), 7);
    EXPECT_EQ(degit.surface(), classic);
    degit.setFaceStyle(1);
    EXPECT_NE(degit.surface(), classic);
}

// Loading matches keys without regard to case and stores numbers as they come, so a shift of 9
// with two digits survives. It neither resizes the widget nor marks the properties as changed.
TEST_F(SevenSegmentGroupTest, StoredSetAppliesWithoutLimitsResizeOrDrawing) {
    degit.resize(100, 30);
    degit.setValue(150);
    degit.ReadProperties({{"keta", 2},
                          {"SHIFT", 9},
                          {"zeromode", 7},
                          {"FillZero", 12},
                          {"value", "12"},
                          {"userset", 0},
                          {"BackColor", 0x112233}});
    EXPECT_EQ(degit.digitCount(), 2);
    EXPECT_EQ(degit.shift(), 9);
    EXPECT_EQ(degit.zeroMode(), 7);
    EXPECT_EQ(degit.fillZero(), 12);
    EXPECT_EQ(degit.value(), ScalarValue("12"));
    EXPECT_FALSE(degit.userSettable());
    // Absent keys take their defaults.
    EXPECT_EQ(degit.litColor(), 0x72D2F8u);
    EXPECT_EQ(degit.sizeStep(), 0);
    EXPECT_EQ(degit.size(), QSize(100, 30));
    EXPECT_FALSE(degit.propertiesChanged());
    // The surface holds just the new background after loading, without the 150 or any unlit
    // eights; digits come back with the next redraw. 0x112233 reads as 0x332211 because of the
    // byte order.
    const QImage s = degit.surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.pixel(x, y) & 0xFFFFFF, 0x332211u);
}

// Text that is no number and a number too large for 16 bits both give the default of the property,
// while the text False is understood as a false flag.
TEST_F(SevenSegmentGroupTest, StoredSetToleratesUnreadableValues) {
    degit.ReadProperties({{"Keta", "many"}, {"Shift", 1e9}, {"UserSet", "False"}});
    EXPECT_EQ(degit.digitCount(), 4);
    EXPECT_EQ(degit.shift(), 0);
    EXPECT_FALSE(degit.userSettable());
}

TEST_F(SevenSegmentGroupTest, WriteStoresOnlyChangedPropertiesInOrder) {
    degit.setBackColor(0x000000);
    degit.setShift(1);
    degit.setValue(QStringLiteral("12"));
    degit.setUserSettable(false);
    degit.setDigitCount(4);  // equal to the default: not stored
    EXPECT_TRUE(degit.propertiesChanged());
    const DigitPropertySet set = degit.WriteProperties();
    // The entries come in a fixed order, not in the order of the writes: BackColor was set first
    // and is stored last. The size is asserted because the lines below index into the set.
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[0].first, QStringLiteral("Shift"));
    EXPECT_EQ(set[1].first, QStringLiteral("Value"));
    EXPECT_EQ(set[1].second, ScalarValue("12"));
    EXPECT_EQ(set[2].first, QStringLiteral("UserSet"));
    EXPECT_EQ(set[3].first, QStringLiteral("BackColor"));

    // Loading a written set and writing it again must give the same set, with nothing lost or
    // added.
    SevenSegmentGroup copy;
    copy.ReadProperties(set);
    EXPECT_EQ(copy.WriteProperties(), set);
}

TEST_F(SevenSegmentGroupTest, AskSettingsStoresTheDialogsValuesUnlimited) {
    degit.setValue(5);
    // The first number is the result the fake returns and the second the zero mode; the 9s serve
    // as shift and zero fill. A result of 1 makes the group take the settings over, without the
    // limits of its setters.
    fakes.dialogs.digitFormat = {1, 7, 9, 9};
    EXPECT_EQ(degit.askSettings(), 1);
    EXPECT_EQ(fakes.dialogs.lastDigits, 4);
    EXPECT_EQ(degit.zeroMode(), 7);
    EXPECT_EQ(degit.shift(), 9);
    EXPECT_EQ(degit.fillZero(), 9);
    // Redrawn with the new settings.
    EXPECT_EQ(degit.shownText(), QStringLiteral("    "));
}

// Results other than 1 are returned to the caller and leave the settings alone, even though the
// fake offers 3 for each of them.
TEST_F(SevenSegmentGroupTest, AskSettingsPassesOtherResultsOn) {
    degit.setShift(2);
    degit.setValue(5);
    for (int result : {0, 2, -1}) {
        fakes.dialogs.digitFormat = {result, 3, 3, 3};
        EXPECT_EQ(degit.askSettings(), result);
        EXPECT_EQ(degit.shift(), 2);
        EXPECT_EQ(degit.zeroMode(), 0);
    }
    EXPECT_EQ(fakes.dialogs.digitFormatCalls, 3);

    // A digit that was given no dialogs shows none and changes nothing.
    SevenSegmentGroup alone;
    alone.setShift(1);
    EXPECT_EQ(alone.askSettings(), 0);
    EXPECT_EQ(alone.shift(), 1);
    EXPECT_EQ(fakes.dialogs.digitFormatCalls, 3);
}

// windowId() must return the handle of the top-level window. Calling winId() on a cell would make
// Qt create a native window for it, here 60 times over.
TEST_F(SevenSegmentGroupTest, HwndCreatesNoNativeWindow) {
    QWidget board;
    std::vector<SevenSegmentGroup*> cells;
    // The board is the parent and deletes the cells; the vector only points to them.
    for (int i = 0; i < 60; ++i) cells.push_back(new SevenSegmentGroup(&board));
    board.show();
    for (SevenSegmentGroup* c : cells) {
        EXPECT_EQ(c->windowId(), board.winId());
        EXPECT_FALSE(c->testAttribute(Qt::WA_NativeWindow));
        EXPECT_EQ(c->internalWinId(), WId(0));
    }
}

// A simulated double click contains ordinary presses as well, and the signal may still be raised
// only once.
TEST_F(SevenSegmentGroupTest, DoubleClickRaisesDoubleClicked) {
    QSignalSpy spy(&degit, &SevenSegmentGroup::doubleClicked);
    QTest::mouseDClick(&degit, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
