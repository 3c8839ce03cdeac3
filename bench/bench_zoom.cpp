// The board at 300 %: a 60-cell update with the repaint of its cells, one
// scroll frame of the strip, and the share of a core a running scroll takes
// on a shown board.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include "Measure.h"
#include "core/OptionsModel.h"
#include "platform/widgets/RealServices.h"
#include "ui/BoardWindow.h"
#include "widgets/StopNameStrip.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"

namespace {

const QString kTwenty = QStringLiteral("市立総合病院前バス乗り場東口第二ロータリー");

// Sixty new fares, then each cell painted as a repaint paints it. Range 0 is
// the zoom in percent.
// The board at a zoom, with the real services.
struct ZoomedBoard {
    RealServices real;
    Services services = real.ports();
    OptionsModel options{services.clock};
    BoardWindow board{options, services};
    explicit ZoomedBoard(int percent) {
        board.onLoad();
        board.setView({percent, false});
    }
};

void BM_SixtyCellUpdate(benchmark::State& state) {
    ZoomedBoard zoomed(static_cast<int>(state.range(0)));
    BoardWindow& board = zoomed.board;
    QImage target(board.cell(1).geometry().size(), QImage::Format_RGB32);
    int stop = 0;
    for (auto _ : state) {
        ++stop;
        for (int i = 1; i <= 60; ++i) board.state().SetCellValue(i, 100 + 10 * ((i + stop) % 90));
        QPainter p(&target);
        for (int i = 1; i <= 60; ++i) board.cell(i).paint(p, QPoint(0, 0));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_SixtyCellUpdate)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// One step of a scrolling 20-character name and the strip's repaint.
void BM_ScrollFrame(benchmark::State& state) {
    auto clock = std::make_unique<ManualScrollClock>();
    ManualScrollClock* manual = clock.get();
    StopNameStrip strip(std::move(clock), GlyphSource::shared());
    strip.setZoom(state.range(0) / 100.0);
    strip.setScrollStartWait(0);
    strip.showName(kTwenty);
    QImage target(strip.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        manual->advanceMs(17);
        strip.render(&target, {}, {}, QWidget::RenderFlags());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// A shown board scrolling a long name for three real seconds; range 0 is the zoom.
void BM_ScrollCpu(benchmark::State& state) {
    constexpr int kRunMs = 3000;
    double share = 0;
    for (auto _ : state) {
        ZoomedBoard zoomed(static_cast<int>(state.range(0)));
        BoardWindow& board = zoomed.board;
        board.show();
        board.strip().setScrollStartWait(0);
        board.state().showName(kTwenty);
        runEventLoopFor(200);
        share = cpuShareOver(kRunMs);
        state.SetIterationTime(kRunMs / 1000.0);
    }
    state.counters["cpu_percent"] = share * 100.0;
}
BENCHMARK(BM_ScrollCpu)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
