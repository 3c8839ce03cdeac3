#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "PixelAreas.h"
#include "core/BacklightMode.h"
#include "core/BoardStyle.h"
#include "platform/widgets/BgrColour.h"
#include "settings/ApplyOptions.h"
#include "ui/BoardLayout.h"
#include "ui/BoardStyleView.h"
#include "ui/BoardWindowLook.h"
#include "widgets/DrawScale.h"
#include "widgets/StopNameStrip.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"

// Every look of the board checked by its pixels: the colours it sets, the
// face around the cells, the strip's frame, dots and centring, the labels.
// With MILNEA_SCREENSHOT_DIR set, each look's board is saved there as well.
namespace {

using Id = BoardStyle::Id;

void saveIfAsked(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("MILNEA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + u'/' + name));
}

QRgb rgbOf(uint32_t bgr) { return fromBgr(bgr).rgb() & 0xFFFFFF; }
QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

int countColour(const QImage& img, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(img, x, y) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// The columns (or rows) of a rectangle holding the colour: first and last, or -1.
std::pair<int, int> span(const QImage& img, const QRect& r, QRgb colour, bool columns) {
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(img, x, y) == colour) {
                const int v = columns ? x : y;
                if (first < 0 || v < first) first = v;
                last = std::max(last, v);
            }
    return {first, last};
}

class BoardStyles : public BoardTest, public ::testing::WithParamInterface<Id> {
  protected:
    void SetUp() override {
        board.onLoad();
        style().writeColours(options);
        BoardWindowLook look(board);
        BacklightMode backlight;
        ApplyOptions::applyOptions(options, look, backlight);
        BoardStyleView::show(board, style());
    }
    const BoardStyle& style() const { return ::BoardStyles::of(GetParam()); }
    bool isStandard() const { return GetParam() == Id::Standard; }
    QImage grab() { return board.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The strip alone, as the board paints it, at a zoom of its own.
    QImage grabStrip(double zoom) {
        board.strip().setZoom(zoom);
        QImage strip(board.strip().geometry().size(), QImage::Format_RGB32);
        QPainter painter(&strip);
        board.strip().paint(painter, QPoint(0, 0));
        return strip;
    }
};

std::string nameOf(const ::testing::TestParamInfo<Id>& info) {
    std::string key = ::BoardStyles::of(info.param).key;
    std::replace(key.begin(), key.end(), '-', '_');
    return key;
}

INSTANTIATE_TEST_SUITE_P(Looks, BoardStyles,
                         ::testing::Values(Id::Standard, Id::LedAmber, Id::LedRed, Id::LedWhite,
                                           Id::Lcd),
                         nameOf);

TEST_P(BoardStyles, OptionsHoldTheLooksColours) {
    EXPECT_EQ(options.get(opt::digitBackColour), style().digitBack);
    EXPECT_EQ(options.get(opt::digitUnlitColour), style().digitUnlit);
    EXPECT_EQ(options.get(opt::digitLitColour), style().digitLit);
    EXPECT_EQ(options.get(opt::stripBackColour), style().stripBack);
    EXPECT_EQ(options.get(opt::stripDotColour), style().stripFore);
    EXPECT_EQ(options.get(opt::labelColourOff), style().labelColours[0]);
    EXPECT_EQ(options.get(opt::labelColourOn1), style().labelColours[1]);
    EXPECT_EQ(options.get(opt::labelColourOn2), style().labelColours[2]);
}

// A lit and an unlit cell, and the face around them.
TEST_P(BoardStyles, CellsAndFace) {
    board.state().lightAll(1, true);
    board.state().SetCellValue(12, 150);
    board.state().showName(QStringLiteral("駅前"));
    const QImage img = grab();
    saveIfAsked(img, QStringLiteral("board_look_%1.png").arg(style().key));
    const QRgb lit = rgbOf(style().digitLit), unlit = rgbOf(style().digitUnlit),
               back = rgbOf(style().digitBack);
    const QRect one = BoardLayout::cellPixels(1), two = BoardLayout::cellPixels(2);
    EXPECT_GT(countColour(img, one, lit), 150);
    EXPECT_EQ(countColour(img, one, unlit), 0);
    // An unlit cell: its unlit "8"s on the background, nothing else (nothing smoothed).
    const int unlitPixels = countColour(img, two, unlit), backPixels = countColour(img, two, back);
    EXPECT_GT(unlitPixels, 150);
    EXPECT_EQ(unlitPixels + backPixels, two.width() * two.height());
    // The face: the panel, the cells' outline and the label area.
    const BoardStyle::Face& face = style().face;
    EXPECT_EQ(at(img, 10, 150), rgbOf(face.panel));
    EXPECT_EQ(at(img, one.left() - 1, one.center().y()), rgbOf(face.fieldOutline));
    const QRect label = BoardLayout::labelPixels(1);
    EXPECT_EQ(at(img, label.left(), label.top()), rgbOf(face.labelArea));
    board.setView({200, false});
    saveIfAsked(grab(), QStringLiteral("board_look_%1_200.png").arg(style().key));
}

// The strip's frame: the sunken border in the standard look, none in the others.
TEST_P(BoardStyles, StripFrame) {
    const QImage strip = grabStrip(1);
    const QRgb back = rgbOf(style().stripBack);
    const QRect inner = board.strip().clientRect();
    int border = 0, backBorder = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (!inner.contains(x, y)) ++border, backBorder += at(strip, x, y) == back;
    if (style().stripFrame == BoardStyle::StripFrame::Sunken) {
        EXPECT_EQ(at(strip, 0, 0), qRgb(128, 128, 128) & 0xFFFFFF);
        EXPECT_EQ(at(strip, strip.width() - 1, strip.height() - 1), 0xFFFFFFu);
    } else {
        EXPECT_EQ(backBorder, border);
    }
}

// At 100 %, 200 % and the full-screen scale of a 1920 x 1080 screen: lit
// and unlit dots in their colours, round from three device pixels on in the
// looks with round dots, and (but in the standard look, which keeps its
// placement) the glyph and the grid centred in the strip's inner area.
TEST_P(BoardStyles, StripDots) {
    board.state().showName(QStringLiteral("■"));
    const QRgb lit = rgbOf(style().stripFore), unlit = rgbOf(style().unlitDot);
    for (const double zoom : {1.0, 2.0, 2.5}) {
        SCOPED_TRACE(zoom);
        const QImage strip = grabStrip(zoom);
        saveIfAsked(strip, QStringLiteral("strip_look_%1_%2.png").arg(style().key).arg(zoom * 100));
        const QRect inner = board.strip().clientRect();
        const int d = std::max(1, DrawScale::scaled(1, zoom));
        const auto litAreasFound = litAreas(strip, lit);
        ASSERT_FALSE(litAreasFound.empty());
        const auto unlitAreasFound =
            style().unlitDots ? litAreas(strip, unlit) : std::multiset<Box>{};
        // Every dot a d x d area; round ones cut at the corners.
        const bool round = style().dots == BoardStyle::DotShape::Round && d >= 3;
        for (const auto& areas : {litAreasFound, unlitAreasFound})
            for (const auto& [l, t, w, h] : areas) {
                ASSERT_EQ(w, d);
                ASSERT_EQ(h, d);
                const int pixels =
                    countColour(strip, QRect(l, t, w, h), at(strip, l + d / 2, t + d / 2));
                if (round)
                    ASSERT_LT(pixels, d * d) << l << "," << t;
                else
                    ASSERT_EQ(pixels, d * d) << l << "," << t;
            }
        if (style().unlitDots) {
            // The whole grid: 16 dots across, one row every two designed pixels.
            EXPECT_EQ(litAreasFound.size() + unlitAreasFound.size(),
                      16u * static_cast<size_t>(board.strip().designSize().height() - 4) / 2);
        } else {
            // Only lit dots on the background.
            EXPECT_EQ(countColour(strip, inner, lit) +
                          countColour(strip, inner, rgbOf(style().stripBack)),
                      inner.width() * inner.height());
        }
        if (isStandard()) continue;
        const auto [first, last] = span(strip, inner, lit, true);
        const int left = first - inner.left(), right = inner.right() - last;
        EXPECT_LE(std::abs(left - right), 1) << left << " / " << right;
        if (style().unlitDots) {
            int gridFirst = std::min(first, span(strip, inner, unlit, true).first);
            int gridLast = std::max(last, span(strip, inner, unlit, true).second);
            EXPECT_LE(std::abs((gridFirst - inner.left()) - (inner.right() - gridLast)), 1);
        }
    }
}

// A scrolling name in a look with unlit dots moves over the grid a dot row at
// a time: at every moment each lit dot stands on a place of the grid.
TEST_P(BoardStyles, AScrollingNameStaysOnTheGrid) {
    if (!style().unlitDots) GTEST_SKIP() << "no grid";
    auto owned = std::make_unique<ManualScrollClock>();
    ManualScrollClock& clock = *owned;
    StopNameStrip strip(std::move(owned), GlyphSource::shared());
    strip.setBackColor(style().stripBack);
    strip.setForeColor(style().stripFore);
    strip.setStyle(BoardStyleView::stripStyleOf(style()));
    strip.setScrollStartWait(0);
    strip.showName(QStringLiteral("市立総合病院前東口"));
    const QRgb lit = rgbOf(style().stripFore), unlit = rgbOf(style().unlitDot);
    std::set<int> tops;
    for (int step = 0; step < 12; ++step) {
        clock.advanceMs(40);
        tops.insert(strip.stripTop());
        const QImage img = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inner = strip.clientRect();
        const int gridX = inner.left() + strip.gridLeft();
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QRgb c = at(img, x, y);
                const bool onGrid = (y - inner.top()) % 2 == 0 && x >= gridX && x < gridX + 31 &&
                                    (x - gridX) % 2 == 0;
                if (c == lit || c == unlit) {
                    ASSERT_TRUE(onGrid) << x << "," << y << " " << step;
                }
                if (onGrid) {
                    ASSERT_TRUE(c == lit || c == unlit) << x << "," << y << " " << step;
                }
            }
    }
    // It did move, to odd tops as well (shown at the even row above them).
    EXPECT_GT(tops.size(), 2u);
    EXPECT_TRUE(std::any_of(tops.begin(), tops.end(), [](int t) { return t % 2 != 0; }));
}

// The ticket-number labels: the text stays as the settings give it; the
// compact looks draw it in half-width digits of one height, close together.
TEST_P(BoardStyles, Labels) {
    const QImage img = grab();
    const QRgb back = rgbOf(style().face.labelArea);
    const auto inkOf = [&](int cell) {
        const QRect r = BoardLayout::labelPixels(cell);
        QRect ink;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = at(img, x, y);
                const int diff = std::abs(qRed(c) - qRed(back)) +
                                 std::abs(qGreen(c) - qGreen(back)) +
                                 std::abs(qBlue(c) - qBlue(back));
                if (diff > 192) ink |= QRect(x, y, 1, 1);
            }
        return ink;
    };
    EXPECT_EQ(board.numberLabel(10).text(), QStringLiteral("１０"));
    const QRect ten = inkOf(10);
    ASSERT_FALSE(ten.isEmpty());
    if (style().labelFace == BoardStyle::LabelFace::FullWidth) {
        // Two full-width digits with the face's gap between them.
        EXPECT_GE(ten.width(), 24);
        return;
    }
    // Two half-width digits close together ("１ ０" is some 28 pixels).
    EXPECT_LE(ten.width(), 20);
    EXPECT_LE(inkOf(1).width(), 10);
    int height = -1;
    for (int cell = 1; cell <= 60; ++cell) {
        const QRect ink = inkOf(cell);
        if (height < 0) height = ink.height();
        EXPECT_EQ(ink.height(), height) << cell;
        // Every label centred in its area (± 1 px).
        const QRect r = BoardLayout::labelPixels(cell);
        EXPECT_LE(std::abs((ink.left() - r.left()) - (r.right() - ink.right())), 1) << cell;
    }
}

}  // namespace
