// The strip widget standing still: cell tops, dot patterns, the frame and its
// properties.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/Cp932.h"
#include "widgets/StopNameStrip.h"
#include "widgets/strip/DotSurface.h"
#include "widgets/strip/GlyphRules.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"
#include "widgets/strip/StripLayout.h"

namespace {

// Opaque 0xAARRGGBB values. The alpha byte must be FF, because QImage::pixel on an RGB32 image
// returns opaque colours and the tests compare whole values.
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kAmber = 0xFFFFBE00;

// A widget together with its clock. The control owns the clock after construction, so the raw
// pointer is valid only as long as the control lives.
struct Strip {
    ManualScrollClock* clock = nullptr;
    std::unique_ptr<StopNameStrip> control;
    Strip() {
        auto owned = std::make_unique<ManualScrollClock>();
        // The pointer is taken before the move below, which leaves owned empty.
        clock = owned.get();
        control = std::make_unique<StopNameStrip>(std::move(owned), GlyphSource::shared());
    }
    StopNameStrip* operator->() { return control.get(); }
};

// What the strip should hold: each character's glyph at its cell top.
QImage expectedStrip(const QStringList& characters, const std::vector<int>& tops, int height,
                     int fontMode = 0, bool bold = false, QRgb back = kGrey, QRgb fore = kAmber) {
    // The strip image is 37 pixels wide, although the client area shows 33 of them. RGB32 gives
    // the same kind of pixels as the conversions and comparisons in the tests below.
    QImage strip(37, height, QImage::Format_RGB32);
    strip.fill(back);
    // Each character takes the top with the same index. The index is not checked, so tops needs at
    // least as many entries as characters.
    for (qsizetype k = 0; k < characters.size(); ++k) {
        const GlyphPlan plan = GlyphRules::plan(characters[k], fontMode);
        const GlyphBitmap g =
            GlyphSource::shared().print(plan.printedCp932, plan.face, bold, plan.x, plan.y);
        // The glyph goes in at x = 2, the left edge of every full cell. The plan's transposed flag
        // is handed to the plot, which leaves the glyph itself as printed.
        DotSurface::plot(strip, 2, tops[static_cast<size_t>(k)], g, plan.transposed, fore);
    }
    return strip;
}

// Returns the smallest rectangle round the pixels that differ from the background, or a null
// rectangle if there are none. It works because uniting a null QRect with another gives the other.
// The right and bottom edges are inclusive, as QRect defines them.
QRect litBounds(const QImage& strip, QRgb back = kGrey) {
    QRect r;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) != back) r |= QRect(x, y, 1, 1);
    return r;
}

QStringList repeated(const QString& character, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << character;
    return list;
}

}  // namespace

// In mode 0, up to six cells of 32 pixels share 192 pixels evenly: two get 96 each, so the first
// top is (96 - 32) / 2 = 32 and the next 128. Five use a step of 38, cover 4 x 38 + 32 = 184, and
// start at 4 to leave equal margins. Mode 2 sets two cells 64 apart as one centred block: 96
// pixels tall, starting at 48. From seven on, cells touch and the height is 32 times the count.
TEST(StripCellLayout, CellTopsAndStripHeights) {
    struct Case {
        int count, mode;
        std::vector<int> tops;
        int height;
    } cases[] = {
        {0, 0, {}, 192},
        {1, 0, {80}, 192},
        {2, 0, {32, 128}, 192},
        {2, 1, {32, 128}, 192},
        {2, 2, {48, 112}, 192},
        {3, 2, {16, 80, 144}, 192},
        {4, 0, {8, 56, 104, 152}, 192},
        {5, 0, {4, 42, 80, 118, 156}, 192},
        {6, 0, {0, 32, 64, 96, 128, 160}, 192},
        {7, 0, {0, 32, 64, 96, 128, 160, 192}, 224},
        {9, 2, {0, 32, 64, 96, 128, 160, 192, 224, 256}, 288},
    };
    for (const Case& c : cases) {
        const StripLayout layout = StripLayout::forCharacters(c.count, c.mode);
        EXPECT_EQ(layout.cellTops, c.tops) << c.count << " mode " << c.mode;
        EXPECT_EQ(layout.stripHeight, c.height) << c.count;
        // Six cells fill 6 x 32 = 192 exactly, so seven is the first count that no longer fits.
        EXPECT_EQ(layout.scrolls(), c.count >= 7) << c.count;
    }
}

// The expected picture is built from the same glyph source the widget is given, so this checks
// placement, not glyph shapes. Comparing whole images also catches stray dots outside the cells.
TEST(StripDrawing, DrawsEachCharacterAtItsCellTop) {
    struct Case {
        int count;
        int16_t mode;
        std::vector<int> tops;
        int height;
    } cases[] = {
        {1, 0, {80}, 192},
        {2, 0, {32, 128}, 192},
        {2, 2, {48, 112}, 192},
        {3, 0, {16, 80, 144}, 192},
        {4, 0, {8, 56, 104, 152}, 192},
        {5, 0, {4, 42, 80, 118, 156}, 192},
        {6, 0, {0, 32, 64, 96, 128, 160}, 192},
        {7, 0, {0, 32, 64, 96, 128, 160, 192}, 224},
        {8, 2, {0, 32, 64, 96, 128, 160, 192, 224}, 256},
    };
    for (const Case& c : cases) {
        Strip strip;
        strip->setMode(c.mode);
        const QStringList chars = repeated(QStringLiteral("停"), c.count);
        strip->showName(chars.join(QString()));
        EXPECT_EQ(strip->stripHeight(), c.height) << c.count;
        EXPECT_EQ(strip->stripImage(), expectedStrip(chars, c.tops, c.height))
            << c.count << " mode " << c.mode;
        EXPECT_EQ(strip->isScrolling(), c.count >= 7);
    }
}

TEST(StripDrawing, SingleCharacterStandsCentred) {
    Strip strip;
    strip->showName(QStringLiteral("停"));
    const QRect lit = litBounds(strip->stripImage());
    // A null QRect has right and bottom at -1, which would pass the upper limits below, so the
    // test must stop here when nothing is lit.
    ASSERT_FALSE(lit.isNull());
    // Sixteen dots spaced two pixels apart span 31 pixels, from offset 0 to 30. With the cell
    // corner at (2, 80), the last column is 32 and the last row 110.
    EXPECT_GE(lit.left(), 2);
    EXPECT_LE(lit.right(), 32);
    EXPECT_GE(lit.top(), 80);
    EXPECT_LE(lit.bottom(), 110);
    // Dots only on the even grid from the cell's corner.
    const QImage& image = strip->stripImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kGrey) {
                EXPECT_EQ(image.pixel(x, y), kAmber);
                // The corner (2, 80) has even coordinates, so even offsets within the cell are
                // even positions in the strip too.
                EXPECT_EQ(x % 2, 0);
                EXPECT_EQ(y % 2, 0);
            }
}

TEST(StripDrawing, DotPatternIsTheGlyphDoubledInSpacing) {
    for (const char* text : {"停", "あ", "（", "→", "ー", "。", "A"}) {
        const QString t = QString::fromUtf8(text);
        Strip strip;
        // Drawing straight at (2, 40) keeps the layout out of this test; 40 is not a top that a
        // single shown character would get.
        strip->drawCharacter(2, 40, t);
        const GlyphPlan plan = GlyphRules::plan(t, 0);
        GlyphBitmap g =
            GlyphSource::shared().print(plan.printedCp932, plan.face, false, plan.x, plan.y);
        // The glyph is turned here rather than by DotSurface::plot, so the pattern is worked out
        // independently of the plotting code.
        if (plan.transposed) g = g.transposed();
        const QImage& image = strip->stripImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // This maps a pixel back to its dot: (6, 44) gives i = 4, j = 4 and so dot (2, 2).
                const int i = x - 2, j = y - 40;
                // The sign test matters because -2 % 2 is also 0: without it, x = 0 would count as
                // on the grid and ask for dot column -1.
                const bool onGrid = i >= 0 && j >= 0 && i % 2 == 0 && j % 2 == 0;
                // The loop covers the whole strip, so isBlack is also asked beyond the 16 x 16
                // dots and has to answer false there: x = 36 gives column 17.
                const bool lit = onGrid && g.isBlack(i / 2, j / 2);
                // An assertion rather than an expectation, so a wrong glyph ends the test at its
                // first bad pixel instead of reporting thousands.
                ASSERT_EQ(image.pixel(x, y), lit ? kAmber : kGrey) << text << " " << x << "," << y;
            }
    }
}

TEST(StripDrawing, VerticalWritingShapes) {
    struct Case {
        // Limits are inclusive strip pixels. For the small marks, columns 22 to 32 are dots 10 to
        // 15 and rows 80 to 92 are dots 0 to 6.
        const char* text;
        // Where the lit dots must lie within the 31 x 31 cell at (2, 80).
        int minLeft, maxRight, minTop, maxBottom;
        enum { Any, Tall, Wide } shape;
    } cases[] = {
        {"ー", 12, 20, 80, 110, Case::Tall},  // a vertical bar near the middle
        {"。", 22, 32, 80, 92, Case::Any},    // small, upper right
        {"、", 22, 32, 80, 92, Case::Any},
        {"（", 2, 32, 80, 110, Case::Wide},  // an arch lying across the column
        {"→", 2, 32, 80, 110, Case::Tall},   // pointing down
    };
    for (const Case& c : cases) {
        Strip strip;
        strip->showName(QString::fromUtf8(c.text));
        const QRect lit = litBounds(strip->stripImage());
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(lit.isNull());
        EXPECT_GE(lit.left(), c.minLeft);
        EXPECT_LE(lit.right(), c.maxRight);
        EXPECT_GE(lit.top(), c.minTop);
        EXPECT_LE(lit.bottom(), c.maxBottom);
        if (c.shape != Case::Any) {
            // For Wide the height must not exceed the width, so a square outline passes as Wide
            // but fails as Tall.
            EXPECT_EQ(lit.height() > lit.width(), c.shape == Case::Tall)
                << lit.width() << " x " << lit.height();
        }
    }
}

// With MILNEA_SCREENSHOT_DIR set, a strip is saved there, zoomed, to be looked at.
void saveIfAsked(StopNameStrip& strip, const QString& name) {
    // An unset variable and an empty one both read as an empty array, and either way nothing is
    // saved.
    const QByteArray dir = qgetenv("MILNEA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    // This grabs the widget as displayed, with its frame, not the bare strip image.
    const QImage shot = strip.grab().toImage();
    // The format follows from the extension in the name. QImage::save does not create directories,
    // so a missing one makes the calling test fail.
    EXPECT_TRUE(shot.scaled(shot.size() * 3).save(QString::fromLocal8Bit(dir) + u'/' + name));
}

TEST(StripDrawing, HalfWidthCharactersPairUpInOneCell) {
    // Two neighbouring half-width characters share a full 16-dot cell; one
    // without a half-width neighbour stands centred in its own; full-width
    // characters keep their own cells.
    struct Case {
        QString text;
        // The cells expected from the text, paired from the left: "ABC" gives "AB" and then "C". A
        // half-width voicing mark counts as a character of its own, so the eight katakana units
        // make four cells.
        QStringList cells;
        std::vector<int> tops;
        // One flag per cell, true for a half-width character left without a partner.
        std::vector<bool> centred;
        const char* shot;
    } cases[] = {
        {QStringLiteral("A東京"),
         {"A", "東", "京"},
         {16, 80, 144},
         {true, false, false},
         "strip_A東京.png"},
        {QStringLiteral("3丁目"),
         {"3", "丁", "目"},
         {16, 80, 144},
         {true, false, false},
         "strip_3丁目.png"},
        {QStringLiteral("JR東日本駅前"),
         {"JR", "東", "日", "本", "駅", "前"},
         {0, 32, 64, 96, 128, 160},
         {false, false, false, false, false, false},
         "strip_JR東日本駅前.png"},
        {QStringLiteral("ﾊﾞｽﾀｰﾐﾅﾙ"),
         {"ﾊﾞ", "ｽﾀ", "ｰﾐ", "ﾅﾙ"},
         {8, 56, 104, 152},
         {false, false, false, false},
         "strip_ﾊﾞｽﾀｰﾐﾅﾙ.png"},
        {QStringLiteral("ABC"), {"AB", "C"}, {32, 128}, {false, true}, nullptr},
    };
    for (const Case& c : cases) {
        Strip strip;
        strip->showName(c.text);
        // The count that decides scrolling is cells, not characters: the name beginning with JR
        // has seven characters but six cells, so it stands still.
        EXPECT_FALSE(strip->isScrolling()) << c.text.toStdString();
        QImage expected(37, 192, QImage::Format_RGB32);
        expected.fill(kGrey);
        for (qsizetype k = 0; k < c.cells.size(); ++k) {
            const GlyphPlan plan = GlyphRules::plan(c.cells[k], 0);
            const GlyphBitmap g =
                GlyphSource::shared().print(plan.printedCp932, plan.face, false, plan.x, plan.y);
            // A half-width glyph is 8 dots, or 16 pixels, wide. Centred in a 32-pixel cell it
            // starts (32 - 16) / 2 = 8 pixels further right.
            DotSurface::plot(expected, c.centred[static_cast<size_t>(k)] ? 2 + 8 : 2,
                             c.tops[static_cast<size_t>(k)], g, plan.transposed, kAmber);
        }
        EXPECT_EQ(strip->stripImage(), expected) << c.text.toStdString();
        if (c.shot) saveIfAsked(*strip.control, QString::fromUtf8(c.shot));
    }
    // A pair fills the cell: its dots reach both halves.
    Strip pair;
    pair->showName(QStringLiteral("JR"));
    const QRect lit = litBounds(pair->stripImage());
    // Column 18 is the first of the cell's right half, so one dot must lie before it and one at or
    // after it.
    EXPECT_LT(lit.left(), 2 + 16);
    EXPECT_GE(lit.right(), 2 + 16);
    // Every full-width character whole: 東 in its cell is 東 drawn alone there.
    Strip mixed, alone;
    mixed->showName(QStringLiteral("A東京"));
    alone->drawCharacter(2, 80, QStringLiteral("東"));
    // Three cells have tops 16, 80 and 144, so rows 80 to 111 hold just the middle one.
    EXPECT_EQ(mixed->stripImage().copy(0, 80, 37, 32), alone->stripImage().copy(0, 80, 37, 32));
}

// The face comes from the table and not from GlyphRules::plan, so the choice itself is under test.
// Mode 2 takes Gothic for kanji and Mincho for kana and digits; mode 4 takes Gothic for full-width
// letters and digits and Mincho for the rest. The unknown mode 9 draws as mode 0 does.
TEST(StripDrawing, FontModeAndBoldChooseTheGlyphs) {
    struct Case {
        int16_t fontMode;
        bool bold;
        QString text;
        GlyphFace face;
    } cases[] = {
        {2, false, "東", GlyphFace::Gothic}, {2, false, "あ", GlyphFace::Mincho},
        {2, false, "１", GlyphFace::Mincho}, {4, false, "Ａ", GlyphFace::Gothic},
        {4, false, "１", GlyphFace::Gothic}, {4, false, "東", GlyphFace::Mincho},
        {4, false, "あ", GlyphFace::Mincho}, {1, true, "京", GlyphFace::Mincho},
        {0, true, "京", GlyphFace::Gothic},  {9, false, "あ", GlyphFace::Gothic},
    };
    for (const Case& c : cases) {
        Strip strip;
        strip->setFontMode(c.fontMode);
        strip->setFontBold(c.bold);
        strip->showName(c.text);
        QImage expected(37, 192, QImage::Format_RGB32);
        expected.fill(kGrey);
        DotSurface::plot(expected, 2, 80,
                         GlyphSource::shared().print(Cp932::encode(c.text), c.face, c.bold), false,
                         kAmber);
        EXPECT_EQ(strip->stripImage(), expected) << c.fontMode << " " << c.text.toStdString();
    }
    // The shift of 申 belongs to the Gothic mode only.
    Strip gothic, mincho;
    gothic->showName(QStringLiteral("申"));
    mincho->setFontMode(1);
    mincho->showName(QStringLiteral("申"));
    // The printed glyph's first black column, plus one dot of shift, is doubled into pixels: a
    // first column of 1 would put the left edge at 2 + 2 x (1 + 1) = 6.
    EXPECT_EQ(litBounds(gothic->stripImage()).left(),
              2 + 2 * (1 + [] {
                      GlyphBitmap g = GlyphSource::shared().print(Cp932::encode("申"),
                                                                  GlyphFace::Gothic, false);
                      // Columns run in the outer loop, so the first hit is the leftmost black
                      // column, whatever its row.
                      for (int i = 0; i < 16; ++i)
                          for (int j = 0; j < 16; ++j)
                              if (g.isBlack(i, j)) return i;
                      return 0;
                  }()));
}

TEST(StripDrawing, EmptyTextBlanks) {
    Strip strip;
    // A name is shown first so that the empty one has dots to erase.
    strip->showName(QStringLiteral("停留所"));
    strip->showName(QString());
    EXPECT_TRUE(litBounds(strip->stripImage()).isNull());
    EXPECT_FALSE(strip->isScrolling());
    // Unmappable characters print as "?", never crash.
    strip->showName(QString::fromUtf8("\xF0\x9F\x9A\x8F"));
    // This asks only that something was drawn, not which glyph.
    EXPECT_FALSE(litBounds(strip->stripImage()).isNull());
}

TEST(StripProperties, SizeBorderAndColours) {
    Strip strip;
    // The 33 x 192 client plus a two-pixel edge on every side.
    EXPECT_EQ(strip->size(), QSize(37, 196));
    EXPECT_EQ(strip->clientRect(), QRect(2, 2, 33, 192));
    EXPECT_EQ(strip->backColor(), 0x808080u);
    // Colour properties hold blue, green, red from the high byte down, the reverse of QRgb:
    // 0x00BEFF is red FF, green BE, blue 00, which is kAmber.
    EXPECT_EQ(strip->foreColor(), 0x00BEFFu);
    EXPECT_EQ(strip->speed(), 5);
    EXPECT_EQ(strip->scrollStartWait(), 1500);
    EXPECT_EQ(strip->mode(), 0);
    EXPECT_EQ(strip->appearance(), 1);
    EXPECT_EQ(strip->fontMode(), 0);
    EXPECT_FALSE(strip->fontBold());

    strip->showName(QStringLiteral("停"));
    // Converted because images in different pixel formats do not compare equal.
    const QImage shot = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(37, 196));
    // The client shows the strip through the two-pixel sunken edge.
    EXPECT_EQ(shot.copy(2, 2, 33, 192), strip->stripImage().copy(0, 0, 33, 192));
    // Sunken: dark above and left, light below and right.
    EXPECT_LT(qGray(shot.pixel(1, 1)), 100);
    EXPECT_LT(qGray(shot.pixel(1, 100)), 100);
    EXPECT_EQ(shot.pixel(36, 195), 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(36, 100), 0xFFFFFFFFu);
}

TEST(StripProperties, ColoursEraseOrNot) {
    Strip strip;
    strip->showName(QStringLiteral("停"));
    strip->setForeColor(0x0000FF);  // red: the dots already drawn stay amber
    EXPECT_FALSE(litBounds(strip->stripImage()).isNull());
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 37; ++x) {
            const QRgb p = strip->stripImage().pixel(x, y);
            EXPECT_TRUE(p == kGrey || p == kAmber);
        }
    // Unlike the text colour, a new background refills the strip at once, and the name has to be
    // shown again.
    strip->setBackColor(0x000000);
    const QRgb black = 0xFF000000;
    EXPECT_TRUE(litBounds(strip->stripImage(), black).isNull()) << "the dots are erased";
    const QImage shot = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(18, 100), black);
    strip->showName(QStringLiteral("停"));
    // The red set earlier takes effect with this drawing: 0x0000FF as a property is 0xFFFF0000 as
    // a QRgb.
    EXPECT_EQ(strip->stripImage(), expectedStrip({"停"}, {80}, 192, 0, false, black, 0xFFFF0000));
}

// The widget starts as appearance 1 at 196 high, yet setting 1 again still makes it 195 high and
// erases the strip. Any nonzero value tested gets the two-pixel edge, but the property reads back
// as it was set, -1 included.
TEST(StripProperties, AppearanceResizesAndErases) {
    struct Case {
        int16_t appearance;
        QSize size;
        QRect client;
    } cases[] = {
        {0, {35, 185}, {1, 1, 33, 183}},
        {1, {37, 195}, {2, 2, 33, 191}},
        {-1, {37, 195}, {2, 2, 33, 191}},
    };
    for (const Case& c : cases) {
        Strip strip;
        strip->showName(QStringLiteral("停"));
        strip->setAppearance(c.appearance);
        EXPECT_EQ(strip->appearance(), c.appearance);
        EXPECT_EQ(strip->size(), c.size);
        EXPECT_EQ(strip->clientRect(), c.client);
        EXPECT_TRUE(litBounds(strip->stripImage()).isNull());
    }
}

TEST(StripProperties, SavedPropertySet) {
    Strip strip;
    EXPECT_TRUE(strip->WriteProperties().isEmpty()) << "defaults are left out";

    QSignalSpy changed(strip.control.get(), &StopNameStrip::propertyChanged);
    strip->setForeColor(0x00FF00);
    strip->setSpeed(40);
    strip->setFontBold(true);
    EXPECT_EQ(changed.count(), 3);
    const QVariantMap saved = strip->WriteProperties();
    // QVariantMap sorts its keys, so the order is alphabetical and not that of the setters.
    EXPECT_EQ(saved.keys(), (QStringList{"FontBold", "ForeColor", "Speed"}));

    Strip restored;
    // The height of 195 differs both from the initial 196 and from the 185 that setAppearance(0)
    // would give, so the size check at the end can tell whether loading resized the widget.
    restored->setAppearance(1);  // 37 x 195 now
    QVariantMap loaded = saved;
    loaded.insert("Appearance", 0);
    loaded.insert("Mode", QStringLiteral("not a number"));  // unreadable: default kept
    loaded.insert("ScrollStartWait", 99999999999LL);        // out of range: default kept
    restored->ReadProperties(loaded);
    EXPECT_EQ(restored->foreColor(), 0x00FF00u);
    EXPECT_EQ(restored->speed(), 40);
    EXPECT_TRUE(restored->fontBold());
    EXPECT_EQ(restored->mode(), 0);
    EXPECT_EQ(restored->scrollStartWait(), 1500);
    // The saved map has no background entry, because it was at its default, and loading leaves the
    // default in place.
    EXPECT_EQ(restored->backColor(), 0x808080u);
    // Loading the appearance changes the border only, not the size.
    EXPECT_EQ(restored->appearance(), 0);
    EXPECT_EQ(restored->size(), QSize(37, 195));
}
