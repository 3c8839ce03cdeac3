// The board window: what building it costs in time and resident memory, and
// one full repaint after a step (sixty new fares and a new stop name).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <memory>
#include <vector>

#include "core/OptionsModel.h"
#include "platform/widgets/RealServices.h"
#include "ui/BoardWindow.h"

namespace {

double residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4 : 0;
}

struct Board {
    RealServices real;
    Services services = real.ports();
    OptionsModel options{services.clock};
    BoardWindow board{options, services};
    Board() { board.onLoad(); }
};

// Built, loaded and drawn once; the resident growth for the first board and
// per later board are counters.
void BM_BuildBoard(benchmark::State& state) {
    std::vector<std::unique_ptr<Board>> kept;
    QImage target(704, 289, QImage::Format_RGB32);
    // The first board pays for fonts and pictures every later one shares.
    const double empty = residentKb();
    kept.push_back(std::make_unique<Board>());
    kept.back()->board.render(&target);
    const double before = residentKb();
    state.counters["rss_kb_first_board"] = before - empty;
    for (auto _ : state) {
        kept.push_back(std::make_unique<Board>());
        kept.back()->board.render(&target);
    }
    state.counters["rss_kb_per_board"] =
        (residentKb() - before) / static_cast<double>(kept.size() - 1);
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_FullRepaintAfterStep(benchmark::State& state) {
    Board b;
    QImage target(704, 289, QImage::Format_RGB32);
    int stop = 0;
    for (auto _ : state) {
        ++stop;
        for (int i = 1; i <= 60; ++i) b.board.state().SetCellValue(i, 100 + 10 * ((i + stop) % 90));
        b.board.state().showName(stop % 2 ? QStringLiteral("市役所前") : QStringLiteral("港町"));
        b.board.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FullRepaintAfterStep)->Unit(benchmark::kMicrosecond);

}  // namespace
