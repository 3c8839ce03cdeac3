// The strip's glyph side: code page 932 characters, the per-character rules,
// the glyph source over the installed 16-dot faces and the dot surface.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/Cp932.h"
#include "widgets/strip/Cp932Characters.h"
#include "widgets/strip/DotSurface.h"
#include "widgets/strip/GlyphRules.h"
#include "widgets/strip/GlyphSource.h"

namespace {

QByteArray sjis(const QString& text) { return Cp932::encode(text); }

// isBlack() counts as 1 or 0, so the sum is the number of printed dots.
int blackCount(const GlyphBitmap& g) {
    int n = 0;
    for (int j = 0; j < GlyphBitmap::kSize; ++j)
        for (int i = 0; i < GlyphBitmap::kSize; ++i) n += g.isBlack(i, j);
    return n;
}

// The start values lie outside the 16-dot grid, so the first black dot replaces all four. A blank
// glyph keeps them and is recognisable by left being greater than right.
struct InkBox {
    int left = 99, top = 99, right = -1, bottom = -1;
};
InkBox box(const GlyphBitmap& g) {
    InkBox b;
    for (int j = 0; j < GlyphBitmap::kSize; ++j)
        for (int i = 0; i < GlyphBitmap::kSize; ++i)
            if (g.isBlack(i, j)) {
                b.left = std::min(b.left, i);
                b.right = std::max(b.right, i);
                b.top = std::min(b.top, j);
                b.bottom = std::max(b.bottom, j);
            }
    return b;
}

// Goes through code page 932 bytes, the form the glyph source takes, and uses the shared source
// with the installed fonts.
GlyphBitmap printed(const QString& text, GlyphFace face = GlyphFace::Gothic, bool bold = false,
                    int x = 0, int y = 0) {
    return GlyphSource::shared().print(sjis(text), face, bold, x, y);
}

}  // namespace

// A piece is one character whether it takes one byte, like A and the half-width ｱ, or two, like 東.
// The bus stop sign takes two UTF-16 units but must give a single question mark.
TEST(StripCp932Characters, SplitsIntoWholeCharacters) {
    struct Case {
        QString text;
        QStringList characters;
    } cases[] = {
        {QStringLiteral("A東京"), {"A", "東", "京"}},
        {QStringLiteral("3丁目"), {"3", "丁", "目"}},
        {QStringLiteral("JR駅前"), {"J", "R", "駅", "前"}},
        {QStringLiteral("ｱｲ停"), {"ｱ", "ｲ", "停"}},
        // No code page 932 form: the character becomes "?", as every file text does.
        {QString::fromUtf8("\xF0\x9F\x9A\x8F停"), {"?", "停"}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        // Pieces are decoded again so that a failure shows readable characters and not bytes.
        for (const QByteArray& piece : Cp932Characters::split(c.text)) got << Cp932::decode(piece);
        EXPECT_EQ(got, c.characters) << c.text.toStdString();
    }
}

TEST(StripCp932Characters, CodesAndJisRows) {
    // Two-byte codes are read as signed 16-bit numbers: 0x938C is 37772, less 65536 gives -27764.
    // Single bytes stay positive, even 0xB1 with its top bit set.
    EXPECT_EQ(Cp932Characters::signedCode(sjis("東")), 0x938C - 65536);
    EXPECT_EQ(Cp932Characters::signedCode(sjis("あ")), 0x82A0 - 65536);
    EXPECT_EQ(Cp932Characters::signedCode(sjis("A")), 65);
    EXPECT_EQ(Cp932Characters::signedCode(sjis("ｱ")), 0xB1);
    EXPECT_EQ(Cp932Characters::signedCode(QByteArray()), 0);

    // One lead byte covers two JIS rows, and trail 0x7F is skipped. For 0x93 0x8C the lead is 18
    // steps past 0x81, so the row is 0x21 + 36 = 0x45. The trail is 76 past 0x40, less one for the
    // skipped byte, so the cell is 0x21 + 75 = 0x6C. From trail 0x9F on the next row begins. The
    // result 0 means that there is no JIS X 0208 code.
    struct Case {
        unsigned lead, trail, jis;
    } cases[] = {
        {0x81, 0x40, 0x2121},  // ideographic space
        {0x81, 0x7E, 0x215F}, {0x81, 0x80, 0x2160}, {0x81, 0x9E, 0x217E},
        {0x81, 0x9F, 0x2221}, {0x88, 0x9F, 0x3021},                   // 亜
        {0x93, 0x8C, 0x456C},                                         // 東
        {0xEA, 0xA4, 0x7426},                                         // the last JIS X 0208 kanji
        {0xED, 0x4C, 0},      {0xFA, 0x68, 0},      {0xF0, 0x40, 0},  // vendor and user rows
        {0x81, 0x7F, 0},      {0x81, 0x3F, 0},      {0x41, 0x41, 0},  // not a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932Characters::jisX0208Code(static_cast<unsigned char>(c.lead),
                                                static_cast<unsigned char>(c.trail)),
                  c.jis)
            << std::hex << c.lead << " " << c.trail;
}

// Reading downwards needs a few exceptions. The long-vowel mark is replaced by a vertical bar,
// brackets, arrows and dashes are turned by transposing, and the full stop and comma move 10 dots
// right and 10 up. The shift of one dot for 申 and 山 applies in font mode 0 alone.
TEST(StripGlyphRules, PerCharacterTable) {
    struct Case {
        QString piece;
        int fontMode;
        QString printed;
        int x, y;
        bool transposed;
    } cases[] = {
        {QStringLiteral("ー"), 0, QStringLiteral("丨"), 0, 0, false},
        {QStringLiteral("ーー"), 0, QStringLiteral("ーー"), 0, 0, false},  // whole piece only
        {QStringLiteral("申"), 0, QStringLiteral("申"), 1, 0, false},
        {QStringLiteral("山"), 0, QStringLiteral("山"), 1, 0, false},
        {QStringLiteral("山"), 1, QStringLiteral("山"), 0, 0, false},
        {QStringLiteral("申"), 7, QStringLiteral("申"), 0, 0, false},  // only mode 0 itself
        {QStringLiteral("（"), 0, QStringLiteral("（"), 0, 0, true},
        {QStringLiteral("】"), 3, QStringLiteral("】"), 0, 0, true},
        {QStringLiteral("→"), 0, QStringLiteral("→"), 0, 0, true},
        {QStringLiteral("⇔"), 0, QStringLiteral("⇔"), 0, 0, true},
        {QString(QChar(0xFF5E)), 0, QString(QChar(0xFF5E)), 0, 0, true},  // ～
        {QString(QChar(0xFF0D)), 0, QString(QChar(0xFF0D)), 0, 0, true},  // －
        {QStringLiteral("＝"), 0, QStringLiteral("＝"), 0, 0, true},
        {QStringLiteral("。"), 0, QStringLiteral("。"), 10, -10, false},
        {QStringLiteral("、"), 2, QStringLiteral("、"), 10, -10, false},
        {QStringLiteral("東"), 0, QStringLiteral("東"), 0, 0, false},
        {QStringLiteral("("), 0, QStringLiteral("("), 0, 0, false},  // half-width stays upright
    };
    for (const Case& c : cases) {
        const GlyphPlan plan = GlyphRules::plan(c.piece, c.fontMode);
        SCOPED_TRACE(c.piece.toStdString());
        EXPECT_EQ(plan.printed, c.printed);
        // The bytes belong to the character that is printed, so for the long-vowel mark they are
        // those of the bar and not of the mark itself.
        EXPECT_EQ(plan.printedCp932, sjis(c.printed));
        EXPECT_EQ(plan.x, c.x);
        EXPECT_EQ(plan.y, c.y);
        EXPECT_EQ(plan.transposed, c.transposed);
    }
}

TEST(StripGlyphRules, RulesHoldForTheCharactersAsReadFromFiles) {
    // Names arrive as code page 932 bytes; each rule must match the character
    // those bytes decode to (e.g. 0x8160 is U+FF5E, not the wave dash U+301C).
    struct Case {
        unsigned code;
        int x, y;
        bool transposed;
    } cases[] = {
        {0x905C, 1, 0, false},    {0x8E52, 1, 0, false}, {0x8142, 10, -10, false},
        {0x8141, 10, -10, false}, {0x8169, 0, 0, true},  {0x816A, 0, 0, true},
        {0x8177, 0, 0, true},     {0x8178, 0, 0, true},  {0x816B, 0, 0, true},
        {0x816C, 0, 0, true},     {0x8175, 0, 0, true},  {0x8176, 0, 0, true},
        {0x816D, 0, 0, true},     {0x816E, 0, 0, true},  {0x8183, 0, 0, true},
        {0x8184, 0, 0, true},     {0x816F, 0, 0, true},  {0x8170, 0, 0, true},
        {0x8171, 0, 0, true},     {0x8172, 0, 0, true},  {0x8173, 0, 0, true},
        {0x8174, 0, 0, true},     {0x8179, 0, 0, true},  {0x817A, 0, 0, true},
        {0x8160, 0, 0, true},     {0x8181, 0, 0, true},  {0x81A8, 0, 0, true},
        {0x81A9, 0, 0, true},     {0x81CB, 0, 0, true},  {0x81CC, 0, 0, true},
        {0x817C, 0, 0, true},     {0x815B, 0, 0, false}, {0x938C, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The lead byte goes first, so 0x8160 becomes 0x81 followed by 0x60 before decoding.
        QByteArray bytes;
        bytes.append(static_cast<char>(c.code >> 8));
        bytes.append(static_cast<char>(c.code & 0xFF));
        const GlyphPlan plan = GlyphRules::plan(Cp932::decode(bytes), 0);
        SCOPED_TRACE(::testing::Message() << std::hex << c.code);
        EXPECT_EQ(plan.x, c.x);
        EXPECT_EQ(plan.y, c.y);
        EXPECT_EQ(plan.transposed, c.transposed);
        // Printed as itself, except the long-vowel mark, which prints as 丨.
        EXPECT_EQ(plan.printed, c.code == 0x815B ? QString(QChar(0x4E28)) : Cp932::decode(bytes));
    }
}

// In this table modes 2 and 3 are opposites: 2 gives Mincho to あ and １ and Gothic to 東 and A. Mode
// 4 sets full-width letters and digits in Gothic and the rest in Mincho. Modes 0, -1 and 5 give
// Gothic, mode 1 Mincho. The long-vowel mark follows the code of the bar it prints as; its own
// code, -32421, would have chosen Mincho in mode 2.
TEST(StripGlyphRules, FontModeChoosesFaceByCode) {
    constexpr auto G = GlyphFace::Gothic;
    constexpr auto M = GlyphFace::Mincho;
    struct Case {
        int fontMode;
        QString character;
        GlyphFace face;
    } cases[] = {
        {0, "東", G}, {0, "あ", G}, {-1, "あ", G}, {5, "あ", G}, {1, "東", M}, {1, "A", M},
        {2, "東", G}, {2, "あ", M}, {2, "１", M},  {2, "A", G},  {2, "ー", G},  // as 丨
        {3, "東", M}, {3, "あ", G}, {3, "１", G},  {3, "A", M},  {4, "Ａ", G}, {4, "１", G},
        {4, "ｚ", G}, {4, "東", M}, {4, "あ", M},  {4, "1", M},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphRules::plan(c.character, c.fontMode).face, c.face)
            << c.fontMode << " " << c.character.toStdString();

    // The class boundaries themselves.
    EXPECT_EQ(GlyphRules::faceFor(2, -30562), M);
    // -30561 is 0x889F, the code of 亜, where the kanji begin; the number before it still belongs
    // to kana and symbols.
    EXPECT_EQ(GlyphRules::faceFor(2, -30561), G);
    // The band of mode 4 runs from -32177, which is 0x824F or ０, to -32102, which is 0x829A or ｚ,
    // both ends included.
    EXPECT_EQ(GlyphRules::faceFor(4, -32178), M);
    EXPECT_EQ(GlyphRules::faceFor(4, -32177), G);
    EXPECT_EQ(GlyphRules::faceFor(4, -32102), G);
    EXPECT_EQ(GlyphRules::faceFor(4, -32101), M);
}

// The glyph tests below count on these fonts, so a font that fails to load is named here first.
TEST(StripGlyphSource, InstalledFacesAreAvailable) {
    EXPECT_TRUE(GlyphSource::shared().unavailableFonts().isEmpty())
        << GlyphSource::shared().unavailableFonts().join(' ').toStdString();
}

// Asks for the origin of the glyph as well as its dots, because a character drawn by the outline
// fallback would also have ink and go unnoticed.
TEST(StripGlyphSource, FullWidthCharactersComeFromTheBitmapFaces) {
    auto& source = GlyphSource::shared();
    for (const char* text : {"東", "停", "あ", "１", "Ａ", "（", "。"})
        for (GlyphFace face : {GlyphFace::Gothic, GlyphFace::Mincho})
            for (bool bold : {false, true}) {
                const QString t = QString::fromUtf8(text);
                EXPECT_TRUE(source.isFromBitmapFace(sjis(t), face, bold)) << text;
                EXPECT_GT(blackCount(source.print(sjis(t), face, bold)), 0) << text;
            }
    EXPECT_TRUE(source.isFromBitmapFace(sjis("A"), GlyphFace::Gothic, false));
    EXPECT_TRUE(source.isFromBitmapFace(sjis("ｱ"), GlyphFace::Mincho, true));
}

// Guards against one font file being used for two faces or weights, which a mere check for ink
// would let through.
TEST(StripGlyphSource, FacesAndWeightsDiffer) {
    // The 16-dot Mincho face shares many kanji (東 among them) and the
    // full-width digits with the Gothic one; 京 and the kana differ.
    EXPECT_NE(printed("京", GlyphFace::Gothic), printed("京", GlyphFace::Mincho));
    EXPECT_NE(printed("あ", GlyphFace::Gothic), printed("あ", GlyphFace::Mincho));
    EXPECT_NE(printed("東", GlyphFace::Gothic, false), printed("東", GlyphFace::Gothic, true));
    EXPECT_GT(blackCount(printed("東", GlyphFace::Gothic, true)),
              blackCount(printed("東", GlyphFace::Gothic, false)));
}

TEST(StripGlyphSource, VerticalBarFallsBackToTheOutlineFace) {
    // 丨 is outside JIS X 0208; the long-vowel mark is printed as it.
    auto& source = GlyphSource::shared();
    for (GlyphFace face : {GlyphFace::Gothic, GlyphFace::Mincho}) {
        EXPECT_FALSE(source.isFromBitmapFace(sjis("丨"), face, false));
        const GlyphBitmap bar = source.print(sjis("丨"), face, false);
        // The stroke may be at most two columns wide and has to lie within columns 6 to 9, the
        // middle of the 16-dot cell, so that the bar joins the characters above and below it.
        const InkBox b = box(bar);
        EXPECT_LE(b.right - b.left, 1) << "a thin vertical stroke";
        EXPECT_GE(b.bottom - b.top, 10) << "spanning most of the cell";
        EXPECT_GE(b.left, 6);
        EXPECT_LE(b.right, 9);
        const GlyphBitmap bold = source.print(sjis("丨"), face, true);
        // The outline fallback must honour the weight too; without that a bold name would show a
        // thin bar.
        EXPECT_GT(blackCount(bold), blackCount(bar));
    }
}

TEST(StripGlyphSource, PrintPositionShiftsAndCutsOff) {
    const GlyphBitmap atOrigin = printed("。");
    const GlyphBitmap moved = printed("。", GlyphFace::Gothic, false, 10, -10);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // The dot now at (i, j) stood 10 columns further left and 10 rows further down: (3,
            // 12) moves to (13, 2). Coordinates outside the grid are asked for as well, and the
            // comparison counts on them reading as not black.
            const bool expected = atOrigin.isBlack(i - 10, j + 10);
            EXPECT_EQ(moved.isBlack(i, j), expected) << i << "," << j;
        }
    // The small full stop sits low left at the origin and upper right when moved.
    EXPECT_GE(box(atOrigin).top, 8);
    // The limits match the shift: row 8 or lower at the origin, column 10 or beyond after moving
    // 10 to the right.
    EXPECT_GE(box(moved).left, 10);
    EXPECT_LE(box(moved).bottom, 6);
    // Printed entirely outside the surface: nothing stays.
    EXPECT_TRUE(printed("東", GlyphFace::Gothic, false, 16, 0).isBlank());
    // A shift of a whole cell, 16 dots, in either direction leaves nothing to print.
    EXPECT_TRUE(printed("東", GlyphFace::Gothic, false, 0, -16).isBlank());
}

// A half-width character fills columns 0 to 7, so the second one of a pair starts at column 8 and
// two of them fit one cell exactly.
TEST(StripGlyphSource, HalfWidthCharactersAreEightWide) {
    for (const char* text : {"A", "3", "R", "ｱ"}) {
        const InkBox b = box(printed(QString::fromUtf8(text)));
        EXPECT_GE(b.left, 0) << text;
        EXPECT_LE(b.right, 7) << text;
    }
    // Two half-width characters in one piece stand side by side.
    const GlyphBitmap pair = printed("AB");
    const GlyphBitmap a = printed("A");
    const GlyphBitmap b = printed("B");
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pair.isBlack(i, j), i < 8 ? a.isBlack(i, j) : b.isBlack(i - 8, j));
}

TEST(StripGlyphSource, MissingFontFilesPrintBlank) {
    // All eight entries name the same absent file, and each is still expected to be reported on
    // its own. The two fallback faces are included, or 丨 would still be printed by the outline
    // font.
    GlyphSource::FontFiles none;
    none.gothic = none.gothicBold = none.mincho = none.minchoBold = none.halfWidth =
        none.halfWidthBold = none.fallbackGothic = none.fallbackMincho =
            QStringLiteral("/nonexistent/font.pcf");
    // A separate source keeps the shared one, which the other tests use, unchanged.
    GlyphSource source(none);
    EXPECT_EQ(source.unavailableFonts().size(), 8);
    EXPECT_TRUE(source.print(sjis("東"), GlyphFace::Gothic, false).isBlank());
    EXPECT_TRUE(source.print(sjis("丨A"), GlyphFace::Mincho, true).isBlank());
}

// Dot (i, j) is plotted at x + 2i, y + 2j, and transposing swaps i and j. From the origin (2, 10),
// dot (3, 1) lands on (8, 12), or on (4, 16) when transposed, while (15, 15) reaches (32, 40) both
// ways.
TEST(StripDotSurface, DotsStandTwoPixelsApartNormalOrTransposed) {
    GlyphBitmap g;
    g.setBlack(0, 0);
    g.setBlack(3, 1);
    g.setBlack(15, 15);
    for (bool transposed : {false, true}) {
        QImage strip(37, 64, QImage::Format_RGB32);
        strip.fill(Qt::black);
        const QRgb lit = qRgb(255, 190, 0);
        DotSurface::plot(strip, 2, 10, g, transposed, lit);
        int litPixels = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x) litPixels += strip.pixel(x, y) == lit;
        // Three dots give exactly three pixels, so the pixels between the dots keep the strip's
        // colour.
        EXPECT_EQ(litPixels, 3);
        EXPECT_EQ(strip.pixel(2, 10), lit);
        EXPECT_EQ(strip.pixel(transposed ? 4 : 8, transposed ? 16 : 12), lit);
        EXPECT_EQ(strip.pixel(32, 40), lit);
    }
    // Dots beyond the strip are dropped, not written out of bounds.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    // From the origin (-4, -4) the three dots fall on (-4, -4), (2, -2) and (26, 26). These lie
    // before, above and beyond the 8 by 8 image, so none may appear.
    DotSurface::plot(small, -4, -4, g, false, qRgb(1, 2, 3));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(small.pixel(x, y), qRgb(0, 0, 0));
}

// Columns and rows are exchanged, which turns a bracket for vertical text without rotating it.
// Doing it twice must restore the glyph.
TEST(StripDotSurface, TransposeMirrorsAboutTheDiagonal) {
    const GlyphBitmap paren = printed("（");
    const GlyphBitmap t = paren.transposed();
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(t.isBlack(i, j), paren.isBlack(j, i));
    EXPECT_EQ(t.transposed(), paren);
}
