// The control panel's first showing: built, polished and painted once, as at
// start-up; beside a plain window with as many plain controls, for the ratio.
#include <benchmark/benchmark.h>

#include <QLabel>
#include <QPushButton>

#include "core/Operation.h"
#include "core/OptionsModel.h"
#include "core/PanelPorts.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "platform/widgets/RealServices.h"
#include "sound/Announcements.h"
#include "ui/ControlPanel.h"

namespace {

// Times the building, showing and grabbing of a ControlPanel, and of a plain QWidget of the same
// fixed size as the yardstick. The panel's collaborators are made once before its loop, with sound
// and board calls going to empty overrides, so an iteration pays for the panel and not for them.
// Both benchmarks report aggregates of five repetitions in the same unit, so their results can be
// divided.
struct SilentSound : SoundPlayer {
    void play(SoundChannel, const QString&, Wait, int) override {}
    void closeAllChannels() override {}
};

struct NoBoard : BoardWindowControl {
    void setCaption(const QString&) override {}
    void setBoardEnabled(bool) override {}
};

void BM_ControlPanelFirstShow(benchmark::State& state) {
    RealServices real;
    const Services services = real.ports();
    OptionsModel options(services.clock);
    RouteTable data;
    SilentSound sound;
    // The engine factory returns a null pointer, so the announcements get no speech engine from
    // it.
    Announcements tape{TapePorts{sound, [] { return std::unique_ptr<SpeechEngine>(); }}};
    Operation op({data, options, sound, tape, services});
    NoBoard board;
    for (auto _ : state) {
        // Declared inside the loop, so that each pass is a first showing; its destruction is timed
        // too.
        ControlPanel panel({op, board, services, ProgramVersion{1, 0, 0}});
        panel.show();
        // grab() renders the widget at once, so the painting is timed without an event loop.
        benchmark::DoNotOptimize(panel.grab());
    }
}
BENCHMARK(BM_ControlPanelFirstShow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// As many buttons and labels as the panel holds, with the application's look.
void BM_PlainWindowFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.setFixedSize(ControlPanel::kWidth, ControlPanel::kHeight);
        // Forty pairs, 80 children. x moves 8 pixels per pair and y 6 pixels per four pairs: i =
        // 39 puts the button at (312, 54). The window owns them and deletes them at the end of the
        // pass.
        for (int i = 0; i < 40; ++i) {
            auto* b = new QPushButton(QStringLiteral("%1").arg(i), &window);
            b->setGeometry(8 * (i % 40), 6 * (i / 4), 30, 24);
            auto* l = new QLabel(QStringLiteral("ラベル"), &window);
            l->setGeometry(8 * (i % 40), 6 * (i / 4) + 12, 40, 16);
        }
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_PlainWindowFirstShow)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
