// How soon a key press sounds: the time from PlaySoundFile to the first audio
// buffer rendered by the sink, and the time PlaySoundFile itself takes to
// return, for a short WAV played without waiting on one channel again and again.
// Runs on the real-time null sink, so no sound card is needed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Measure.h"
#include "platform/Cp932.h"
#include "platform/widgets/RealServices.h"
#include "sound/DemoSounds.h"
#include "sound/GstMediaCommands.h"
#include "sound/MediaCommand.h"
#include "sound/SoundChannels.h"
#include "sound/SoundFileWriter.h"
#include "support/PulseServer.h"
#include "support/ResidentMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

void reportLatencies(benchmark::State& state, const std::vector<double>& returnMs,
                     const std::vector<double>& firstBufferMs, int missed) {
    state.counters["return_median_ms"] = percentile(returnMs, 0.5);
    state.counters["return_p90_ms"] = percentile(returnMs, 0.9);
    state.counters["first_buffer_median_ms"] = percentile(firstBufferMs, 0.5);
    state.counters["first_buffer_p90_ms"] = percentile(firstBufferMs, 0.9);
    state.counters["no_buffer"] = missed;
}

// Waits (without the event loop: nothing else runs in the benchmark) for the
// channel's first rendered buffer; 0 when none came within a second.
int64_t waitForFirstBuffer(const GstMediaCommands& commands, const QString& alias) {
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < deadline) {
        if (const int64_t t = commands.status(alias).firstRenderSincePlayNs) return t;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return 0;
}

void playKeyClicks(benchmark::State& state, const QStringList& files,
                   GstMediaCommands&& commands = GstMediaCommands(GstMediaCommands::Output::Null),
                   int gapMs = 20) {
    RealServices real;
    const Services services = real.ports();
    SoundChannels player(commands, services.app, services.waiter);
    const QString alias = services.app.executableName() + QStringLiteral("S1");
    std::vector<double> returnMs, firstBufferMs;
    int missed = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString& file = files[next++ % files.size()];
        const int64_t start = nowNs();
        player.play(SoundChannel::Keys, file, Wait::No);
        const int64_t returned = nowNs();
        const int64_t first = waitForFirstBuffer(commands, alias);
        returnMs.push_back(double(returned - start) / 1e6);
        if (first) {
            firstBufferMs.push_back(double(first - start) / 1e6);
            state.SetIterationTime(double(first - start) / 1e9);
        } else {
            ++missed;
            state.SetIterationTime(1.0);
        }
        // Key presses come some tens of milliseconds apart at the quickest;
        // meanwhile the program's event loop runs, as it does between presses.
        const auto next = Clock::now() + std::chrono::milliseconds(gapMs);
        while (Clock::now() < next) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    player.closeAllChannels();
    // The first plays beside the last: replays must not slow down.
    const size_t ten = std::min<size_t>(10, firstBufferMs.size());
    state.counters["first_10_median_ms"] = percentile(
        std::vector<double>(firstBufferMs.begin(), firstBufferMs.begin() + long(ten)), 0.5);
    state.counters["last_10_median_ms"] =
        percentile(std::vector<double>(firstBufferMs.end() - long(ten), firstBufferMs.end()), 0.5);
    if (!firstBufferMs.empty()) state.counters["first_play_ms"] = firstBufferMs.front();
    reportLatencies(state, returnMs, firstBufferMs, missed);
}

QString writeKeyClick(const QTemporaryDir& dir, const QString& name) {
    const QString file = dir.filePath(name);
    SoundFileWriter::writeFile(
        file, SoundFileWriter::wav(DemoSounds::keyClick(), DemoSounds::kSampleRate));
    return file;
}

// The same key again and again: the channel plays its file, still decoded, again.
void BM_KeyClickLatency(benchmark::State& state) {
    QTemporaryDir dir;
    playKeyClicks(state, {writeKeyClick(dir, QStringLiteral("key.wav"))});
}
BENCHMARK(BM_KeyClickLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Two sounds taking turns on one channel (key and route setting on "S1"):
// the channel keeps both decoded.
void BM_KeyClickLatencyTwoSounds(benchmark::State& state) {
    QTemporaryDir dir;
    playKeyClicks(state, {writeKeyClick(dir, QStringLiteral("a.wav")),
                          writeKeyClick(dir, QStringLiteral("b.wav"))});
}
BENCHMARK(BM_KeyClickLatencyTwoSounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The same key on a sound server of the benchmark's own (PulseAudio, null
// sink) with another client playing: press to the first buffer at the device
// sink, for the first press and after 200.
void BM_KeyClickLatencyOnSoundServer(benchmark::State& state) {
    PulseServer server;
    if (!server.ok()) {
        state.SkipWithError(qPrintable(server.whyNot()));
        return;
    }
    server.startOtherStream();
    QTemporaryDir dir;
    playKeyClicks(state, {writeKeyClick(dir, QStringLiteral("key.wav"))},
                  GstMediaCommands(QStringLiteral("pulsesink")), 150);
}
BENCHMARK(BM_KeyClickLatencyOnSoundServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Three sounds in turn: every open decodes its file afresh.
void BM_KeyClickLatencyThreeSounds(benchmark::State& state) {
    QTemporaryDir dir;
    playKeyClicks(state, {writeKeyClick(dir, QStringLiteral("a.wav")),
                          writeKeyClick(dir, QStringLiteral("b.wav")),
                          writeKeyClick(dir, QStringLiteral("c.wav"))});
}
BENCHMARK(BM_KeyClickLatencyThreeSounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// A long ride with sounds on: each step a key click on "S1" and the stepping
// sound on "S2", neither waited; the memory grown, scaled to 100 000 steps.
// GStreamer's pool of streaming threads, and with it the allocator's arenas,
// grows over the first few thousand steps and then stays: those come first.
void BM_StepsWithSoundsMemory(benchmark::State& state) {
    GstMediaCommands commands(GstMediaCommands::Output::Null);
    RealServices real;
    const Services services = real.ports();
    SoundChannels player(commands, services.app, services.waiter);
    QTemporaryDir dir;
    const QString key = writeKeyClick(dir, QStringLiteral("key.wav"));
    const QString step = dir.filePath(QStringLiteral("step.wav"));
    SoundFileWriter::writeFile(
        step, SoundFileWriter::wav(DemoSounds::steppingChime(), DemoSounds::kSampleRate));
    const auto oneStep = [&](int i) {
        player.play(SoundChannel::Keys, key, Wait::No);
        player.play(SoundChannel::Stepping, step, Wait::No);
        if (i % 50 == 0) QCoreApplication::processEvents();
    };
    for (int i = 0; i < 2000; ++i) oneStep(i);
    const long before = ownResidentKb();
    int steps = 0;
    for (auto _ : state) oneStep(steps++);
    QCoreApplication::processEvents();
    player.closeAllChannels();
    state.counters["rss_growth_mb_per_100k_steps"] =
        double(ownResidentKb() - before) / 1024.0 * 100000.0 / double(std::max(steps, 1));
    state.counters["steps"] = steps;
}
BENCHMARK(BM_StepsWithSoundsMemory)->Unit(benchmark::kMillisecond)->Iterations(10000);

// Parsing one command string, decoded from code page 932.
void BM_ParseOpenCommand(benchmark::State& state) {
    const QByteArray command = Cp932::encode(
        QStringLiteral("open \"C:\\音\\案内 1.wav\" type waveaudio alias 386S1 wait"));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseMediaCommand(Cp932::decode(command)).command.has_value());
}
BENCHMARK(BM_ParseOpenCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
