/*
 * Checks how the board looks at each zoom step, in full screen and on a screen of higher pixel
 * ratio. The fixture fills the cells and the strip through the board's state, a test then changes
 * the view, and the result is read from widget geometry or from grabbed pixels. Lit areas at 200 %
 * are compared with those at 100 % with every box doubled, so a dot that is blurred or one pixel
 * off fails. The free tests at the end need no window: they feed the scale, fit and settings file
 * functions with tables of input and expected result.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "BoardFixture.h"
#include "PixelAreas.h"
#include "ui/BoardLayout.h"
#include "ui/BoardView.h"
#include "ui/PanelPicture.h"
#include "widgets/DrawScale.h"
#include "widgets/StopNameStrip.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"

namespace {

// qRgb takes red first, while the value beside it has red in its lowest byte. qRgb also sets the
// alpha byte to 0xFF, which is why the pixel comparisons below mask with 0xFFFFFF.
constexpr QRgb kLitDigit = qRgb(0xF8, 0xD2, 0x72);  // 0x72D2F8
constexpr QRgb kLitDot = qRgb(0xFF, 0xBE, 0x00);    // 0x00BEFF
constexpr QRgb kUnlitDigit = qRgb(0x96, 0x96, 0x96);
constexpr QRgb kCellBack = qRgb(0x80, 0x80, 0x80);

// Position and size are doubled alike, so the box {3, 5, 4, 2} becomes {6, 10, 8, 4}. A multiset
// makes the comparison independent of the order in which areas are found, yet still counts equal
// boxes.
std::multiset<Box> doubled(const std::multiset<Box>& boxes) {
    std::multiset<Box> out;
    for (const auto& [l, t, w, h] : boxes) out.insert({2 * l, 2 * t, 2 * w, 2 * h});
    return out;
}

// Shared setup for the tests that need a loaded board with known content. Tests rely on the values
// set here: cell 2 holds 8888, for example.
class BoardZoom : public BoardTest {
  protected:
    void SetUp() override {
        board.onLoad();
        // Every digit and a point somewhere, and a name that stands still.
        const double fares[] = {150, 8888, 1234, 5678, 90, 7, 3.5, 2468, 1357, 9999};
        // The ten fares repeat every ten cells: cells 1, 11 and 21 get 150, and cell 7 gets 3.5,
        // which supplies the point.
        for (int i = 1; i <= 60; ++i) board.state().SetCellValue(i, fares[(i - 1) % 10]);
        board.state().showName(QStringLiteral("市役所前"));
    }
    // The fixed format gives every grab the same pixel layout, whatever format the screen's pixmap
    // has.
    QImage grab() { return board.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The board rendered on an image of the given device pixel ratio, as a HiDPI screen gets it.
    QImage renderAt(double ratio) {
        // The image is sized in device pixels. With its ratio set, the board still paints in its
        // own coordinates, so ratio 2 turns 704 x 289 into 1408 x 578 real pixels.
        QImage img(DrawScale::scaled(board.size(), ratio), QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        // Pixels the render does not reach stay magenta, which matches neither lit colour.
        img.fill(Qt::magenta);
        board.render(&img);
        // With the ratio back at 1 the image counts as plain pixels, like a grab of a zoomed
        // board.
        img.setDevicePixelRatio(1);
        return img;
    }
};

// The 100 % grab must be taken before the view changes, as both come from the same board.
TEST_F(BoardZoom, AtTwiceTheSizeEverySegmentAndDotIsTwiceAsBigAndFar) {
    const QImage at100 = grab();
    board.setView({200, false});
    const QImage at200 = grab();
    ASSERT_EQ(at200.size(), QSize(1408, 578));
    const auto digits100 = litAreas(at100, kLitDigit), dots100 = litAreas(at100, kLitDot);
    // Two empty sets would compare equal, so there must first be enough lit areas: more than 180
    // for the digits, three per cell on average.
    ASSERT_GT(digits100.size(), 60u * 3);
    ASSERT_GT(dots100.size(), 100u);
    EXPECT_EQ(litAreas(at200, kLitDigit), doubled(digits100));
    EXPECT_EQ(litAreas(at200, kLitDot), doubled(dots100));

    // Nothing smoothed: a cell holds only its background, unlit and lit colours.
    const QRect cell = BoardLayout::place(BoardLayout::cellTwips(2), 2);
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            // The alpha byte is dropped on both sides, leaving only red, green and blue to
            // compare.
            const QRgb c = at200.pixel(x, y) & 0xFFFFFF;
            // An assertion rather than an expectation, so the first wrong pixel ends the test
            // instead of reporting each one in the cell.
            ASSERT_TRUE(c == (kLitDigit & 0xFFFFFF) || c == (kUnlitDigit & 0xFFFFFF) ||
                        c == (kCellBack & 0xFFFFFF))
                << x << "," << y;
        }
}

// A scrolling name keeps the rule at every step, and a name changed while
// zoomed shows at once.
TEST(StripZoom, ScrollingDotsAreTwiceAsBigAndFar) {
    // Builds a strip and hands its clock back through the reference. The strip owns the clock, so
    // the raw pointer may be used only while the strip lives.
    const auto strip = [](double zoom, ManualScrollClock*& clock) {
        auto owned = std::make_unique<ManualScrollClock>();
        clock = owned.get();
        auto s = std::make_unique<StopNameStrip>(std::move(owned), GlyphSource::shared());
        s->setZoom(zoom);
        // With no wait before the scroll, the time advanced below goes into movement.
        s->setScrollStartWait(0);
        s->showName(QStringLiteral("市立総合病院前東口"));
        return s;
    };
    // Each strip has its own clock, so both must be advanced by the same amounts to stay
    // comparable.
    ManualScrollClock *clock1 = nullptr, *clock2 = nullptr;
    auto at100 = strip(1, clock1), at200 = strip(2, clock2);
    const auto grab = [](StopNameStrip& s) {
        return s.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // These are advances, not points in time: the grabs happen at 0, 250, 1250 and 3750 ms in
    // total.
    for (const int ms : {0, 250, 1000, 2500}) {
        clock1->advanceMs(ms);
        clock2->advanceMs(ms);
        // The scroll position is the same number at both zooms, as it does not grow with the
        // scale. If the two differed, comparing doubled boxes would mean nothing.
        ASSERT_EQ(at100->stripTop(), at200->stripTop()) << ms;
        const auto dots = litAreas(grab(*at100), kLitDot);
        ASSERT_FALSE(dots.empty()) << ms;
        EXPECT_EQ(litAreas(grab(*at200), kLitDot), doubled(dots)) << ms;
    }
    at100->showName(QStringLiteral("駅前"));
    // Neither clock is advanced after the change, so the new name has to be there without a
    // further scroll step.
    at200->showName(QStringLiteral("駅前"));
    EXPECT_EQ(litAreas(grab(*at200), kLitDot), doubled(litAreas(grab(*at100), kLitDot)));
}

// A scroll step, at every zoom, asks the board to show again the strip's
// inner area and nothing else; the strip's frame and the cells stay as painted.
TEST_F(BoardZoom, AScrollStepRepaintsOnlyTheStripsInnerArea) {
    // Collects the regions of the paint events sent to the object it is installed on, here the
    // board, in that object's coordinates.
    struct PaintedRegions : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            // Regions are added up because one change may arrive as several paint events.
            if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            // Returning false lets the event go on, so the board still paints itself.
            return false;
        }
    } regions;
    auto owned = std::make_unique<ManualScrollClock>();
    // The reference is taken before ownership passes to the strip; the clock itself does not move,
    // so it stays valid.
    ManualScrollClock& clock = *owned;
    board.strip().useClock(std::move(owned));
    board.strip().setScrollStartWait(0);
    board.show();
    // Paint events come only once the window is exposed, so nothing can be recorded before this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    board.installEventFilter(&regions);
    for (const int percent : {100, 150, 300}) {
        SCOPED_TRACE(percent);
        board.setView({percent, false});
        board.state().showName(QStringLiteral("市立総合病院前東口"));
        // The new zoom and name cause repaints of their own. They are worked off first and the
        // record is then emptied, so that what follows belongs to the scroll step alone.
        QCoreApplication::processEvents();
        regions.painted = QRegion();
        const int top = board.strip().stripTop();
        clock.advanceMs(100);
        QCoreApplication::processEvents();
        // Without real movement the checks below would say nothing about a scroll step.
        ASSERT_NE(board.strip().stripTop(), top);
        // clientRect() is in the strip's coordinates and the painted region in the board's, hence
        // the shift by the strip's position.
        const QRect inner = board.strip().clientRect().translated(board.strip().pos());
        // An empty region minus the inner area is empty too, so the next check would also pass if
        // nothing had been painted.
        EXPECT_FALSE(regions.painted.isEmpty());
        EXPECT_EQ(regions.painted.subtracted(inner), QRegion());
    }
}

// A screen of device pixel ratio 2 gets the same pixels as a zoom of 200 %.
TEST_F(BoardZoom, HiDpiDrawsAtTheDevicePixels) {
    // Rendered before setView, while the board still has the view it started with; the doubling
    // comes from the pixel ratio alone.
    const QImage hiDpi = renderAt(2);
    board.setView({200, false});
    const QImage zoomed = grab();
    EXPECT_EQ(litAreas(hiDpi, kLitDigit), litAreas(zoomed, kLitDigit));
    EXPECT_EQ(litAreas(hiDpi, kLitDot), litAreas(zoomed, kLitDot));
}

// Expected geometry is computed from the twips for each scale, not from the 100 % pixels, so
// rounding happens once and does not add up from step to step.
TEST_F(BoardZoom, EveryControlStandsWhereTheTwipsLayoutPutsIt) {
    for (const int percent : BoardView::kZoomSteps) {
        board.setView({percent, false});
        const double s = percent / 100.0;
        EXPECT_EQ(board.size(), DrawScale::scaled(QSize(704, 289), s)) << percent;
        for (const int i : {1, 10, 31, 60}) {
            EXPECT_EQ(board.cell(i).geometry(), BoardLayout::place(BoardLayout::cellTwips(i), s))
                << percent << " " << i;
            EXPECT_EQ(board.numberLabel(i).geometry(),
                      BoardLayout::place(BoardLayout::labelTwips(i), s));
        }
        EXPECT_EQ(board.strip().pos(), BoardLayout::place(BoardLayout::kStrip, s).topLeft());
        // The design size is the unscaled one and must not change with the zoom.
        EXPECT_EQ(board.strip().designSize(), QSize(37, 196));
        // The label's text grows with the board.
        EXPECT_EQ(board.numberLabel(1).font().pixelSize(), DrawScale::scaled(16, s));
    }
    // Back at 100 % the cells keep what they show.
    board.setView({100, false});
    EXPECT_EQ(board.cell(1).surface().size(), QSize(52, 20));
    EXPECT_EQ(board.cell(2).shownText(), QStringLiteral("8888"));
}

TEST_F(BoardZoom, FullScreenCentresTheBoardOnBlack) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    board.setView({150, true});
    // In full screen the scale follows from the screen and the 150 is only remembered for later.
    const double s = BoardView::fullScreenScale(screen.size(), {704, 289});
    EXPECT_EQ(board.scale(), s);
    EXPECT_EQ(board.size(), screen.size());
    const QSize shown = DrawScale::scaled(QSize(704, 289), s);
    // Half of what is left over goes on each side. On a screen 1920 wide the scale is 2.5, the
    // board 1760 wide and the origin's x 80.
    const QPoint origin((screen.width() - shown.width()) / 2,
                        (screen.height() - shown.height()) / 2);
    EXPECT_EQ(board.boardOrigin(), origin);
    EXPECT_EQ(board.cell(1).pos(),
              BoardLayout::place(BoardLayout::cellTwips(1), s).topLeft() + origin);
    const QImage img = grab();
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(screen.width() - 1, screen.height() - 1) & 0xFFFFFF, 0u);
    // Leaving it returns to the zoom it had.
    board.setView({150, false});
    // 704 x 289 times 1.5 is 1056 x 433.5, and the half pixel is rounded up to 434.
    EXPECT_EQ(board.size(), QSize(1056, 434));
}

TEST(BoardViewScale, LargestHalfStepThatFits) {
    const struct {
        QSize screen;
        double scale;
    } cases[] = {
        {{1920, 1080}, 2.5}, {{3840, 2160}, 5.0}, {{1280, 720}, 1.5},
        {{1408, 578}, 2.0},  {{800, 600}, 1.0},   {{640, 480}, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoardView::fullScreenScale(c.screen, {704, 289}), c.scale) << c.screen.width();
}

// Which zoom steps the menu offers on a screen's free area.
TEST(BoardViewFit, ZoomStepsThatFitTheScreen) {
    // At 300 % the board is 2112 x 867, so a height of 866 refuses that step and 867, an exact
    // fit, allows it. 100 % is offered even on 640 x 480, where the board does not fit.
    const struct {
        QSize screen;
        std::vector<int> offered;
    } cases[] = {
        {{1920, 1080}, {100, 150, 200}},
        {{1920, 1040}, {100, 150, 200}},
        {{2560, 1440}, {100, 150, 200, 300}},
        {{1280, 1024}, {100, 150}},
        {{1024, 768}, {100}},
        {{2112, 866}, {100, 150, 200}},
        {{2112, 867}, {100, 150, 200, 300}},
        {{640, 480}, {100}},
    };
    for (const auto& c : cases) {
        std::vector<int> offered;
        for (const int percent : BoardView::kZoomSteps)
            if (BoardView::fits(percent, {704, 289}, c.screen)) offered.push_back(percent);
        EXPECT_EQ(offered, c.offered) << c.screen.width() << "x" << c.screen.height();
    }
}

TEST_F(BoardZoom, TheMenuGreysOutZoomsThatDoNotFitTheScreen) {
    QMenu* menu = board.viewMenu();
    // The menu is never opened here, so the signal is sent by hand before the enabled states are
    // read.
    emit menu->aboutToShow();
    // The free area, without task bars and the like, not the whole screen that full screen uses.
    const QSize screen = board.screen()->availableGeometry().size();
    int greyed = 0;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a == board.fullScreenAction()) {
            EXPECT_TRUE(a->isEnabled());
            continue;
        }
        EXPECT_EQ(a->isEnabled(), BoardView::fits(a->data().toInt(), {704, 289}, screen))
            << a->data().toInt();
        // Adds 1 for each disabled entry. The count matters because a screen where every zoom fits
        // would leave the greying untested.
        greyed += !a->isEnabled();
    }
    // The test screen is smaller than the board at 300 %.
    EXPECT_GT(greyed, 0) << screen.width();
}

TEST_F(BoardZoom, MenuAndF11ChangeTheViewAndSayso) {
    QSignalSpy spy(&board, &BoardWindow::viewChanged);
    QMenu* menu = board.viewMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("拡大表示"));
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"100 %", "150 %", "200 %", "300 %", "全画面表示"}));
    // Index 3 is the 300 % entry. at() counts separators too, unlike the list of texts above, so a
    // separator placed before it would shift this index.
    menu->actions().at(3)->trigger();
    EXPECT_EQ(board.view(), (BoardView{300, false}));
    EXPECT_TRUE(menu->actions().at(3)->isChecked());
    EXPECT_EQ(board.fullScreenAction()->shortcut(), QKeySequence(Qt::Key_F11));
    board.fullScreenAction()->trigger();
    EXPECT_EQ(board.view(), (BoardView{300, true}));
    // A second trigger leaves full screen, and the 300 % chosen earlier is still in place.
    board.fullScreenAction()->trigger();
    EXPECT_EQ(board.view(), (BoardView{300, false}));
    EXPECT_EQ(spy.count(), 3);
}

// A user's picture (a photo) is scaled smoothly with the board.
TEST_F(BoardZoom, UserPictureScalesSmoothly) {
    QImage photo(704, 289, QImage::Format_RGB32);
    // Stripes two pixels wide: columns 0 and 1 are black, 2 and 3 white, and so on. Copying the
    // nearest pixel would give pure black or white only, so a grey proves blending.
    for (int x = 0; x < 704; ++x)
        for (int y = 0; y < 289; ++y) photo.setPixel(x, y, (x / 2) % 2 ? 0xFFFFFF : 0x000000);
    board.setPicture(photo);
    board.setView({150, false});
    const QImage img = grab();
    // Between the black and white stripes, grey where a stripe's edge falls between pixels.
    const int y = 5;
    bool grey = false;
    for (int x = 0; x < 40; ++x) {
        const int g = qGray(img.pixel(x, y));
        // The margins of 40 at both ends keep nearly black and nearly white pixels from counting
        // as grey.
        grey = grey || (g > 40 && g < 215);
    }
    EXPECT_TRUE(grey);
}

TEST(BoardViewFile, KeptAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("386.view.ini");
    // No file exists yet, and loading gives the default view instead of failing.
    EXPECT_EQ(BoardView::load(path), BoardView{});
    ASSERT_TRUE((BoardView{200, true}).save(path));
    EXPECT_EQ(BoardView::load(path), (BoardView{200, true}));

    // Entries that cannot be read fall back to the default one by one.
    const struct {
        const char* text;
        BoardView view;
    } cases[] = {
        {"[board]\nzoom=abc\nfullScreen=true\n", {100, true}},
        {"[board]\nzoom=120\n", {100, false}},
        {"[board]\nzoom=150\nfullScreen=false\n", {150, false}},
        {"\x01\x02 not an ini file", {100, false}},
    };
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        // Closing writes out the buffered text, which load() needs to find in the file.
        f.close();
        EXPECT_EQ(BoardView::load(path), c.view) << c.text;
    }
}

}  // namespace
