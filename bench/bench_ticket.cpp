// Drawing a ticket, as the board update does at every stop: clear the
// picture, then draw the chosen plug-in with the stop's values.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/seiriken/TicketPluginLibrary.h"

namespace {

QString demoPlugin(const char* name) {
    // The path starts from this source file's folder, so the source tree must still be there at
    // run time; "seiriken_plain" becomes ../data/demo/seiriken_plain.4SP beside it.
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("../data/demo/%1.4SP").arg(QLatin1String(name)));
}

void drawTickets(benchmark::State& state, const char* plugin) {
    TicketPluginLibrary lib;
    const QString file = demoPlugin(plugin);
    TicketPluginInfo info;
    // A result of 0 counts as a plug-in that could not be read. The case is then skipped before
    // the loop, and info is not used to size the picture.
    if (lib.readInfo(file, info) == 0) {
        state.SkipWithError("demo plug-in not found");
        return;
    }
    // One picture in the plug-in's own preview size serves every draw, so allocating it stays
    // outside the timed loop.
    QImage surface(info.previewWidth, info.previewHeight, QImage::Format_RGB32);
    const QString stops[] = {QStringLiteral("ミルネア駅前"), QStringLiteral("中央通り"),
                             QStringLiteral("県立病院（正面口）"), QStringLiteral("桜ヶ丘")};
    SeirikenValues v;
    v.date = QStringLiteral("12-20-2026");
    v.time = QStringLiteral("09:30:00");
    v.routeNo = 12;
    int16_t row = 0;
    for (auto _ : state) {
        v.row = static_cast<int16_t>(row % 26 + 1);
        v.ticketNo = v.row;
        v.stopName = stops[row % 4];
        ++row;
        // Clearing belongs to the measured time, and it keeps one ticket's marks from staying
        // under the next.
        surface.fill(Qt::white);
        lib.draw(file, surface, v);
        benchmark::DoNotOptimize(surface.constBits());
    }
}

void BM_DrawPlainTicket(benchmark::State& state) { drawTickets(state, "seiriken_plain"); }
void BM_DrawBarcodeTicket(benchmark::State& state) { drawTickets(state, "seiriken_barcode"); }

}  // namespace

BENCHMARK(BM_DrawPlainTicket)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBarcodeTicket)->Unit(benchmark::kMicrosecond);
