// One full redraw of the board's 60 fare cells, as a stop change does it.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <memory>
#include <vector>

#include "widgets/SevenSegmentGroup.h"

namespace {

// Times three changes to sixty SevenSegmentGroup widgets: new values, everything lit, everything
// dark. Each benchmark makes its own cells under its own parent, which owns them and so must
// outlive the raw pointers returned here. The parent is not shown and no event loop runs, so the
// calls themselves are timed, without paint events.
std::vector<SevenSegmentGroup*> makeCells(QWidget& parent) {
    std::vector<SevenSegmentGroup*> cells;
    for (int i = 0; i < 60; ++i) {
        auto* d = new SevenSegmentGroup(&parent);
        d->setDigitCount(4);
        cells.push_back(d);
    }
    return cells;
}

void BM_RedrawSixtyCells(benchmark::State& state) {
    QWidget parent;
    auto cells = makeCells(parent);
    int stop = 0;
    for (auto _ : state) {
        ++stop;
        // Moving stop by one gives every cell a new value on each pass: cell 0 gets 110, then 120,
        // up to 990, then 100 again.
        for (int i = 0; i < 60; ++i) cells[i]->setValue(100 + 10 * ((i + stop) % 90));
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_RedrawSixtyCells)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LampTestSixtyCells(benchmark::State& state) {
    QWidget parent;
    auto cells = makeCells(parent);
    // From the second pass on, the cells are asked for the state they were last given.
    for (auto _ : state)
        for (auto* d : cells) d->lightAll(true);
}
BENCHMARK(BM_LampTestSixtyCells)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BlankSixtyCells(benchmark::State& state) {
    QWidget parent;
    auto cells = makeCells(parent);
    for (auto _ : state)
        for (auto* d : cells) d->lightAll(false);
}
BENCHMARK(BM_BlankSixtyCells)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
