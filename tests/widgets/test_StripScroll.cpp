// The strip's scroll, driven by a manual clock: pauses, steps per nominal pass,
// wrap, restarts and stops. No real time passes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <chrono>

#include "widgets/StopNameStrip.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"
#include "widgets/strip/ScrollMotion.h"

using namespace std::chrono_literals;
using Duration = ScrollClock::Duration;

namespace {

const QString kSeven = QStringLiteral("停留所前駅東京");     // 7 characters: 224 tall
const QString kNine = QStringLiteral("市役所前南口交差点");  // 9 characters

Duration passes(int64_t n) { return ScrollMotion::timeOfPasses(n); }

class StripScroll : public ::testing::Test {
  protected:
    StripScroll() {
        auto owned = std::make_unique<ManualScrollClock>();
        clock = owned.get();
        // Wake at every change of the top, so the top is exact at any moment.
        clock->setFrameInterval(0ns);
        strip = std::make_unique<StopNameStrip>(std::move(owned), GlyphSource::shared());
    }
    // Moves the clock to an absolute moment.
    void at(Duration t) {
        ASSERT_GE(t, clock->now());
        clock->advance(t - clock->now());
    }
    ManualScrollClock* clock = nullptr;
    std::unique_ptr<StopNameStrip> strip;
};

}  // namespace

TEST(StripScrollMotion, PassesAndTheirMoments) {
    for (int64_t n : {0LL, 1LL, 2LL, 3LL, 2399LL, 2400LL, 2401LL, 1'000'000LL, 86'400LL * 2400}) {
        const Duration t = ScrollMotion::timeOfPasses(n);
        EXPECT_EQ(ScrollMotion::passesIn(t), n) << n;
        if (n > 0) {
            EXPECT_EQ(ScrollMotion::passesIn(t - 1ns), n - 1) << n;
        }
    }
    EXPECT_EQ(ScrollMotion::passesIn(1s), ScrollMotion::kNominalPassesPerSecond);
    EXPECT_EQ(ScrollMotion::passesIn(-5s), 0);
}

TEST_F(StripScroll, DefaultSpeedMovesSixtyPixelsASecond) {
    strip->showName(kSeven);
    EXPECT_EQ(strip->stripHeight(), 224);
    EXPECT_TRUE(strip->isScrolling());
    at(1499ms);
    EXPECT_EQ(strip->stripTop(), 0) << "still in the start pause";
    at(1500ms + 1s);
    EXPECT_EQ(strip->stripTop(), -60);
    at(1500ms + 5s);
    EXPECT_EQ(strip->stripTop(), -300);
}

TEST_F(StripScroll, PauseStepWrapPause) {
    strip->setSpeed(200);  // one pixel a pass
    strip->showName(kSeven);
    const Duration moveStart = 1500ms;
    at(moveStart + passes(1));
    EXPECT_EQ(strip->stripTop(), -1);
    at(moveStart + passes(100));
    EXPECT_EQ(strip->stripTop(), -100);
    // The text and a further window height of blank: 32 x 7 + 196 pixels.
    const int64_t cycle = 32 * 7 + 196;
    at(moveStart + passes(cycle - 1));
    EXPECT_EQ(strip->stripTop(), -(cycle - 1));
    const Duration wrap = moveStart + passes(cycle);
    at(wrap);
    EXPECT_EQ(strip->stripTop(), 0) << "back at the top";
    at(wrap + 1499ms);
    EXPECT_EQ(strip->stripTop(), 0) << "pausing again";
    at(wrap + 1500ms + passes(3));
    EXPECT_EQ(strip->stripTop(), -3);
    // The second cycle is as long as the first.
    at(wrap + 1500ms + passes(cycle - 1));
    EXPECT_EQ(strip->stripTop(), -(cycle - 1));
    at(wrap + 1500ms + passes(cycle));
    EXPECT_EQ(strip->stripTop(), 0);
}

TEST_F(StripScroll, CycleLastsTheWholeDistanceInPasses) {
    // (32 x 7 + 196) pixels at Speed/200 pixel a pass, whatever the speed; the
    // wrap comes on the first pass that reaches the distance, not half a pixel
    // early because the shown top is rounded.
    struct Case {
        int16_t speed;
        int64_t wrapPass;
    } cases[] = {{5, 16800}, {1, 84000}, {3, 28000}, {7, 12000}, {11, 7637}, {200, 420}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        strip->setSpeed(c.speed);
        strip->showName(kSeven);
        const Duration moveStart = clock->now() + 1500ms;
        at(moveStart + passes(c.wrapPass - 1));
        EXPECT_LE(strip->stripTop(), -419) << "still moving";
        at(moveStart + passes(c.wrapPass));
        EXPECT_EQ(strip->stripTop(), 0) << "wrapped";
        at(moveStart + passes(c.wrapPass) + 1499ms);
        EXPECT_EQ(strip->stripTop(), 0) << "pausing";
        at(moveStart + passes(c.wrapPass) + 1500ms + passes((100 + c.speed) / c.speed));
        EXPECT_EQ(strip->stripTop(), -1) << "moving again";
    }
}

TEST_F(StripScroll, WrapFollowsTheWindowHeight) {
    strip->setAppearance(0);  // 35 x 185
    strip->setSpeed(200);
    strip->showName(kNine);
    const int64_t cycle = 32 * 9 + 185;
    at(1500ms + passes(cycle - 1));
    EXPECT_EQ(strip->stripTop(), -(cycle - 1));
    at(1500ms + passes(cycle));
    EXPECT_EQ(strip->stripTop(), 0);
}

TEST_F(StripScroll, SpeedIsReadAfreshAndPausesOnEachWrap) {
    strip->setSpeed(200);
    strip->showName(kSeven);
    at(1500ms + passes(100));
    strip->setSpeed(400);
    at(1500ms + passes(110));
    EXPECT_EQ(strip->stripTop(), -120) << "the new speed counts from the change on";
    // A pause that begins later reads the wait afresh.
    strip->setScrollStartWait(3000);
    const int64_t left = (420 - 120 + 1) / 2;  // passes at 2 px to reach -420
    const Duration wrap = 1500ms + passes(110 + left);
    at(wrap);
    EXPECT_EQ(strip->stripTop(), 0);
    at(wrap + 2999ms);
    EXPECT_EQ(strip->stripTop(), 0);
    at(wrap + 3000ms + passes(1));
    EXPECT_EQ(strip->stripTop(), -2);
}

TEST_F(StripScroll, ZeroSpeedBecomesOneWhenMovingBegins) {
    strip->setSpeed(0);
    QSignalSpy changed(strip.get(), &StopNameStrip::propertyChanged);
    strip->showName(kSeven);
    at(1500ms);
    EXPECT_EQ(strip->speed(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Speed"));
    at(1500ms + 1s);
    EXPECT_EQ(strip->stripTop(), -12) << "2400 passes of 1/200 pixel";
}

TEST_F(StripScroll, NegativeSpeedMovesDownAndNeverWraps) {
    strip->setSpeed(-200);
    strip->showName(kSeven);
    at(1500ms + passes(50));
    EXPECT_EQ(strip->stripTop(), 50);
    at(1500ms + 10s);
    EXPECT_EQ(strip->stripTop(), 24000);
    EXPECT_TRUE(strip->isScrolling());
}

TEST_F(StripScroll, ShortNameStopsTheScrollAtOnce) {
    strip->setSpeed(200);
    strip->showName(kSeven);
    at(1500ms + passes(77));
    ASSERT_EQ(strip->stripTop(), -77);
    strip->showName(QStringLiteral("東京"));
    EXPECT_EQ(strip->stripTop(), 0);
    EXPECT_EQ(strip->stripHeight(), 192);
    EXPECT_FALSE(strip->isScrolling());
    EXPECT_FALSE(clock->wakePending()) << "a static strip runs no timer";
    at(clock->now() + 10s);
    EXPECT_EQ(strip->stripTop(), 0);
}

TEST_F(StripScroll, LongNameRestartsAndOnlyOneScrollRuns) {
    strip->showName(kSeven);
    at(1500ms + 2s);
    ASSERT_EQ(strip->stripTop(), -120);
    const Duration restart = clock->now();
    strip->showName(kNine);
    EXPECT_EQ(strip->stripTop(), 0) << "redrawn at the top at once";
    EXPECT_EQ(strip->stripHeight(), 288);
    // Given again during its own start pause: redrawn, pause begins anew.
    at(restart + 700ms);
    strip->showName(kSeven);
    EXPECT_EQ(strip->stripHeight(), 224);
    const Duration last = clock->now();
    at(last + 1499ms);
    EXPECT_EQ(strip->stripTop(), 0);
    at(last + 1500ms + 1s);
    EXPECT_EQ(strip->stripTop(), -60) << "one scroll's speed, not two";
}

TEST_F(StripScroll, BlankStripRunsNoTimer) {
    strip->showName(kSeven);
    EXPECT_TRUE(clock->wakePending());
    strip->showName(QString());
    EXPECT_FALSE(clock->wakePending());
    EXPECT_FALSE(strip->isScrolling());

    strip->showName(kSeven);
    at(clock->now() + 2s);
    strip->setBackColor(0x000000);  // erases the dots: nothing left to move
    EXPECT_FALSE(clock->wakePending());
    EXPECT_EQ(strip->stripTop(), 0);

    for (const QString& text : {QStringLiteral("停"), QStringLiteral("停留所前駅東")}) {
        strip->showName(text);
        EXPECT_FALSE(clock->wakePending()) << text.toStdString();
    }
}

TEST_F(StripScroll, NegativeWaitActsAsNoWait) {
    strip->setScrollStartWait(-1);
    strip->setSpeed(200);
    strip->showName(kSeven);
    at(passes(5));
    EXPECT_EQ(strip->stripTop(), -5);
}

TEST_F(StripScroll, RepaintsNoFasterThanTheFrameRate) {
    clock->setFrameInterval(Duration(16'666'667));
    strip->setSpeed(-2000);  // ten pixels a pass, downward: never wraps
    strip->showName(kNine);
    at(1500ms);
    const int before = clock->wakeRequests();
    at(1500ms + 1s);
    EXPECT_LE(clock->wakeRequests() - before, 61);
    EXPECT_GE(clock->wakeRequests() - before, 50);

    // A slow strip wakes only when its top changes: 12 pixels a second.
    strip->setSpeed(1);
    strip->showName(kNine);
    at(clock->now() + 1500ms);
    const int slow = clock->wakeRequests();
    at(clock->now() + 1s);
    EXPECT_LE(clock->wakeRequests() - slow, 13);
    EXPECT_EQ(strip->stripTop(), -12);
}

TEST_F(StripScroll, TheFrameShowsTheMovedStrip) {
    strip->setSpeed(200);
    strip->showName(kSeven);
    at(1500ms + passes(40));
    const QImage shot = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The strip's rows 40 to 223, then the background below its end.
    EXPECT_EQ(shot.copy(2, 2, 33, 184), strip->stripImage().copy(0, 40, 33, 184));
    for (int y = 186; y < 194; ++y)
        for (int x = 2; x < 35; ++x) ASSERT_EQ(shot.pixel(x, y), 0xFF808080u) << x << "," << y;
}

TEST_F(StripScroll, LateWakeUpsStillGiveEvenOnePixelSteps) {
    // A timer of whole milliseconds that fires up to 1.4 ms after the moment
    // asked for: at the default 60 pixels a second every step is one pixel,
    // and the steps keep the nominal 16.7 ms apart on average.
    clock->setFrameInterval(Duration(16'666'667));
    clock->setFiringTime(
        [](Duration due) { return std::chrono::ceil<std::chrono::milliseconds>(due) + 400us; });
    strip->showName(kNine + kNine + kNine);  // long enough not to wrap in 10 s
    at(1500ms);
    int previousTop = strip->stripTop();
    Duration firstStep{0}, lastStep{0};
    int steps = 0, doubleSteps = 0;
    const Duration end = clock->now() + 10s;
    while (clock->now() < end) {
        at(clock->now() + 100us);
        const int top = strip->stripTop();
        if (top == previousTop) continue;
        if (previousTop - top > 1) ++doubleSteps;
        if (steps == 0) firstStep = clock->now();
        ++steps;
        previousTop = top;
        lastStep = clock->now();
    }
    EXPECT_EQ(doubleSteps, 0);
    EXPECT_GE(steps, 599);
    const double meanMs =
        std::chrono::duration<double, std::milli>(lastStep - firstStep).count() / (steps - 1);
    EXPECT_NEAR(meanMs, 1000.0 / 60.0, 0.1);
}

TEST_F(StripScroll, LongestNameIsDrawnFromItsGlyphsAnywhereOnTheStrip) {
    // 65535 bytes, the most a fare file holds: 32767 full-width characters
    // and a lone half-width one at the end, centred in its cell.
    strip->setScrollStartWait(0);
    strip->setSpeed(2000);  // ten pixels a pass
    strip->showName(QString(32767, QChar(0x6771)) + u'A');
    EXPECT_EQ(strip->stripHeight(), 32 * 32768);
    const auto inView = [this](int y) {
        return strip->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(strip->clientRect().x(), strip->clientRect().y() + y, 33, 32);
    };
    const auto alone = [](const QString& text, int top) {
        StopNameStrip s(std::make_unique<ManualScrollClock>(), GlyphSource::shared());
        s.showName(text);
        return s.stripImage().copy(0, top, 33, 32);
    };
    EXPECT_EQ(inView(0), alone(QString(QChar(0x6771)), 80));
    // On to the last cell, which stands near the top with blank strip below.
    at(passes((32 * 32767 - 40) / 10));
    const int y = 32 * 32767 + strip->stripTop();  // where the last cell stands in view
    ASSERT_GE(y, 0);
    ASSERT_LE(y, 160 - 32);
    EXPECT_EQ(inView(y), alone(QStringLiteral("A"), 80));
    QImage blank(33, 32, QImage::Format_RGB32);
    blank.fill(0xFF808080);
    EXPECT_EQ(inView(y + 32), blank);
}

namespace {

// Characters printed for one name are kept for the next: a name drawn again
// after others, and in another font mode and weight, draws as it did alone.
TEST_F(StripScroll, ANameDrawnAgainDrawsAsAtFirst) {
    const auto drawn = [&](const QString& name, int16_t fontMode, bool bold) {
        strip->setFontMode(fontMode);
        strip->setFontBold(bold);
        strip->showName(name);
        return strip->grab().toImage();
    };
    const QString name = QStringLiteral("ab駅前");
    const QImage plain = drawn(name, 0, false), bold = drawn(name, 0, true),
                 mode2 = drawn(name, 2, false);
    EXPECT_NE(plain, bold);
    drawn(QStringLiteral("前駅ba"), 1, true);
    EXPECT_EQ(drawn(name, 0, false), plain);
    EXPECT_EQ(drawn(name, 0, true), bold);
    EXPECT_EQ(drawn(name, 2, false), mode2);
}

}  // namespace
