// The stop-name strip: the cost of writing a long name (glyphs and layout)
// and the processor time a running scroll takes under the real clock.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

#include "Measure.h"
#include "widgets/StopNameStrip.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"

namespace {

const QString kTwenty = QStringLiteral("市立総合病院前バス乗り場東口第二ロータリー");

// One showName of a 20-character name, glyphs already cached.
void BM_SetChimei20(benchmark::State& state) {
    StopNameStrip strip(std::make_unique<ManualScrollClock>(), GlyphSource::shared());
    strip.showName(kTwenty);
    for (auto _ : state) {
        strip.showName(kTwenty);
        benchmark::DoNotOptimize(strip.stripImage().constBits());
    }
}
BENCHMARK(BM_SetChimei20)->Unit(benchmark::kMicrosecond);

// The same on a fresh glyph source: every glyph rendered through FreeType.
void BM_SetChimei20_FirstDraw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_unique<GlyphSource>();
        auto strip =
            std::make_unique<StopNameStrip>(std::make_unique<ManualScrollClock>(), *source);
        state.ResumeTiming();
        strip->showName(kTwenty);
        benchmark::DoNotOptimize(strip->stripImage().constBits());
        state.PauseTiming();  // closing the faces is not part of the draw
        strip.reset();
        source.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetChimei20_FirstDraw)->Unit(benchmark::kMicrosecond);

// A shown strip for a few real seconds: the share of one core used by the
// process. Range 0 is the Speed (0 = a static name), no start pause.
void BM_ScrollCpu(benchmark::State& state) {
    const auto speed = static_cast<int16_t>(state.range(0));
    constexpr int kRunMs = 3000;
    double share = 0;
    for (auto _ : state) {
        StopNameStrip strip;
        strip.show();
        strip.setScrollStartWait(0);
        strip.setSpeed(speed == 0 ? 5 : speed);
        strip.showName(speed == 0 ? QStringLiteral("東京駅前") : kTwenty);
        runEventLoopFor(100);
        share = cpuShareOver(kRunMs);
        state.SetIterationTime(kRunMs / 1000.0);
    }
    state.counters["cpu_percent"] = share * 100.0;
}
BENCHMARK(BM_ScrollCpu)
    ->Arg(0)
    ->Arg(5)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The real clock, wrapped so that the top is read right after each wake-up.
class ObservedClock : public ScrollClock {
  public:
    explicit ObservedClock(std::function<void()> afterWake)
        : inner_(makeRealScrollClock()), afterWake_(std::move(afterWake)) {
        inner_->setWakeHandler([this] {
            fire();
            afterWake_();
        });
    }
    Duration now() const override { return inner_->now(); }
    void wakeAfter(Duration delay) override { inner_->wakeAfter(delay); }
    void cancelWake() override { inner_->cancelWake(); }
    bool wakePending() const override { return inner_->wakePending(); }
    Duration frameInterval() const override { return inner_->frameInterval(); }

  private:
    std::unique_ptr<ScrollClock> inner_;
    std::function<void()> afterWake_;
};

// Ten real seconds of the default Speed 5 (60 pixels a second): how many
// steps the strip made, how many of them were more than one pixel, and the
// mean time between steps (16.67 ms is the nominal one).
void BM_ScrollStepsRealClock(benchmark::State& state) {
    constexpr int kRunMs = 10000;
    for (auto _ : state) {
        StopNameStrip* stripPtr = nullptr;
        int lastTop = 0, steps = 0, multiSteps = 0;
        ScrollClock::Duration first{0}, last{0};
        ScrollClock* clockPtr = nullptr;
        auto clock = std::make_unique<ObservedClock>([&] {
            if (!stripPtr) return;
            const int top = stripPtr->stripTop();
            if (top == lastTop) return;
            if (lastTop - top > 1) ++multiSteps;
            last = clockPtr->now();
            if (steps++ == 0) first = last;
            lastTop = top;
        });
        clockPtr = clock.get();
        StopNameStrip strip(std::move(clock), GlyphSource::shared());
        strip.show();
        strip.setScrollStartWait(0);
        strip.showName(kTwenty + kTwenty + kTwenty);  // does not wrap in ten seconds
        stripPtr = &strip;
        runEventLoopFor(kRunMs);
        state.SetIterationTime(kRunMs / 1000.0);
        state.counters["steps"] = steps;
        state.counters["steps_over_1px"] = multiSteps;
        state.counters["mean_step_ms"] =
            steps > 1
                ? std::chrono::duration<double, std::milli>(last - first).count() / (steps - 1)
                : 0.0;
    }
}
BENCHMARK(BM_ScrollStepsRealClock)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The longest name a fare file can hold, 65535 bytes: all full-width (32767
// cells, plus one half-width character) or all half-width (32768 cells of
// pairs). Time of showName and the first frame; memory the strip holds
// afterwards (heap in use, from the allocator), which stays that of the cells
// in view plus the name's bytes.
void BM_SetChimeiLongestName(benchmark::State& state) {
    const bool fullWidth = state.range(0) == 1;
    const QString name = fullWidth ? QString(32767, QChar(0x6771)) + u'A'  // 東...A
                                   : QString(65535, QChar(0xFF71));        // ｱ...
    StopNameStrip strip(std::make_unique<ManualScrollClock>(), GlyphSource::shared());
    strip.resize(StopNameStrip::kDesignedWidth, StopNameStrip::kDesignedHeight);
    strip.showName(QStringLiteral("停"));
    benchmark::DoNotOptimize(strip.grab());
    double heldMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        strip.showName(QStringLiteral("停"));
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        strip.showName(name);
        benchmark::DoNotOptimize(strip.grab());
        state.PauseTiming();
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        heldMb = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    state.counters["held_MB"] = heldMb;
    state.counters["cells"] = strip.stripHeight() / 32;
}
BENCHMARK(BM_SetChimeiLongestName)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
