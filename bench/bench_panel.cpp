// One board update on the real board window: the 60 fare cells, the
// information digits and the stop name, as every stop change does it.
#include <benchmark/benchmark.h>

#include "core/BoardUpdate.h"
#include "core/OptionsModel.h"
#include "core/PanelPorts.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "core/Stepping.h"
#include "platform/widgets/RealServices.h"
#include "ui/BoardWindow.h"

namespace {

// Times a stop change on a loaded BoardWindow in two ways: calling BoardUpdate directly for row
// after row, and going through Stepping, whose callback calls the same showRow(). Both use a
// 30-stop RouteTable filled by the same helper. Sound goes to empty overrides, so playing costs
// nothing here.
struct SilentSound : SoundPlayer {
    void play(SoundChannel, const QString&, Wait, int) override {}
    void closeAllChannels() override {}
};

void fillRoute(RouteTable& data, int rows) {
    for (int r = 1; r <= rows; ++r) {
        data.set(r, 1, QStringLiteral("停留所%1").arg(r));
        data.set(r, 2, r);
        // Fares are multiples of ten from 100 to 590 and shift with the row, so neighbouring stops
        // differ: column 3 holds 140 in row 1 and 150 in row 2.
        for (int c = 3; c <= RouteTable::kColumnCount; ++c)
            data.set(r, c, 100 + 10 * ((r + c) % 50));
    }
    // Has to agree with the number of rows filled above.
    data.stopCount = static_cast<int16_t>(rows);
    data.section = 1;
    data.route = QStringLiteral("00012");
}

void BM_DispDataOnTheBoard(benchmark::State& state) {
    RealServices real;
    const Services services = real.ports();
    OptionsModel options(services.clock);
    options.set(opt::showStopInCell, true);
    options.set(opt::showRouteInCell, true);
    options.set(opt::routeCell, 59);
    BoardWindow board(options, services);
    board.onLoad();
    RouteTable data;
    fillRoute(data, 30);
    NoTicketPreview preview;
    // The one board state serves as two of the ports.
    BoardUpdate update(
        {data, options, board.state(), board.state(), preview, services, [] { return false; }});
    int row = 0;
    for (auto _ : state) {
        // Runs 1 to 30 and back to 1, since rows count from 1: after 30, 30 % 30 + 1 = 1.
        row = row % 30 + 1;
        update.showRow(row);
    }
}
BENCHMARK(BM_DispDataOnTheBoard)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StepForwardAndBack(benchmark::State& state) {
    RealServices real;
    const Services services = real.ports();
    OptionsModel options(services.clock);
    BoardWindow board(options, services);
    board.onLoad();
    RouteTable data;
    fillRoute(data, 30);
    NoTicketPreview preview;
    SilentSound sound;
    BoardUpdate update(
        {data, options, board.state(), board.state(), preview, services, [] { return false; }});
    // The callback holds a reference to update, which is declared first and so outlives stepping.
    Stepping stepping({data, options, sound, [&](int row) { update.showRow(row); }});
    int direction = Stepping::Forward;
    for (auto _ : state) {
        // A refused step turns the direction round and steps again in the same pass, so every pass
        // attempts a move. The flip by 1 - direction works only while the two directions are 0 and
        // 1.
        if (!stepping.step(direction)) {
            direction = 1 - direction;
            stepping.step(direction);
        }
    }
}
BENCHMARK(BM_StepForwardAndBack)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
