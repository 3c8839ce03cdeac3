// How soon an announcement is heard and how fast speech is made, for each
// engine (espeak-ng, and Open JTalk with the calm female HTS voice): the time
// from the forward press of the tape (nextLine) to the first audio buffer
// rendered on the speech channel, for a line of 20 characters with kanji made
// ready before the press and not, and the time the press itself takes to
// return; the time a route's lines take to be made ready; and the synthesis
// time per second of speech. Runs on the real-time null sink, so no sound card
// is needed.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Measure.h"
#include "core/SoundPlayer.h"
#include "platform/Cp932.h"
#include "sound/Announcements.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/HtsVoice.h"
#include "sound/speech/SpeechChannel.h"

namespace {

using Clock = std::chrono::steady_clock;

// 20 characters, as an announcement line is.
const QString kLine = QStringLiteral("次は、中央公園前です。お降りの方はどうぞ");

struct NoSound : SoundPlayer {
    void play(SoundChannel, const QString&, Wait, int) override {}
    void closeAllChannels() override {}
};

// Which voice speaks, and whether its lines are made ready before the press.
struct Voice {
    const char* name;  // as the voice settings keep it
    bool hts;
};
constexpr Voice kEspeak{"espeak-ng", false};
constexpr Voice kHts{"mei_normal", true};

QStringList voiceFolders() { return {QStringLiteral(MILNEA_BINARY_DIR "/voices")}; }

void pressToFirstBuffer(benchmark::State& state, const QString& line, Voice voice, bool ready) {
    QTemporaryDir dir;
    VoiceSettings settings;
    settings.name = QString::fromLatin1(voice.name);
    settings.save(dir.filePath("voice.ini"));
    AnnouncementEngine* engine = nullptr;
    NoSound sound;
    Announcements tape{TapePorts{sound,
                                 [&]() -> std::unique_ptr<SpeechEngine> {
                                     AnnouncementEngine::Setup setup{
                                         dir.filePath("voice.ini"),
                                         voice.hts ? voiceFolders() : QStringList{},
                                         AnnouncementEngine::Output::Null};
                                     // Nothing made ready: every press makes its line anew.
                                     if (!ready) setup.readyBytes = 0;
                                     auto e = AnnouncementEngine::create(setup);
                                     engine = e.get();
                                     return e;
                                 },
                                 dir.filePath("no-readings.csv")}};
    tape.startSpeech();
    if (!engine || !engine->waitUntilStarted() ||
        engine->activeVoice() != QLatin1String(voice.name)) {
        state.SkipWithError("the voice is not installed");
        return;
    }
    {
        QFile f(dir.filePath("1tp.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(Cp932::encode(QString("%1,0,0\r\n").arg(line).repeated(1000)));
    }
    tape.loadRoute(dir.path() + "/", "1");
    if (ready) engine->waitUntilPrepared(600000);

    std::vector<double> returnMs, firstMs;
    int missed = 0;
    const TapeSoundOptions options;
    for (auto _ : state) {
        const int64_t start = nowNs();
        tape.nextLine(options);
        const int64_t returned = nowNs();
        int64_t first = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // A first buffer from before the press belongs to the line before.
        while ((first = engine->channel().firstRenderNs()) < start && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (first < start) first = 0;
        returnMs.push_back(double(returned - start) / 1e6);
        if (first) {
            firstMs.push_back(double(first - start) / 1e6);
            state.SetIterationTime(double(first - start) / 1e9);
        } else {
            ++missed;
            state.SetIterationTime(5.0);
        }
        tape.stopSpeaking();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    state.counters["press_return_median_ms"] = percentile(returnMs, 0.5);
    state.counters["press_return_max_ms"] = percentile(returnMs, 1.0);
    state.counters["first_buffer_median_ms"] = percentile(firstMs, 0.5);
    state.counters["first_buffer_p90_ms"] = percentile(firstMs, 0.9);
    state.counters["no_buffer"] = missed;
    state.counters["ready_mb"] = double(engine->readyBytes()) / 1e6;
}

// A line of 20 characters, ready before the press and not, for each engine.
void BM_PressToFirstAudio(benchmark::State& state, Voice voice, bool ready) {
    pressToFirstBuffer(state, kLine, voice, ready);
}
BENCHMARK_CAPTURE(BM_PressToFirstAudio, espeak_ready, kEspeak, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_PressToFirstAudio, espeak_not_ready, kEspeak, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_PressToFirstAudio, hts_ready, kHts, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_PressToFirstAudio, hts_not_ready, kHts, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// A line of 10 000 characters, not ready: the press returns as quickly, and speech starts as soon.
void BM_PressToFirstAudioLongLine(benchmark::State& state, Voice voice) {
    pressToFirstBuffer(state, QString(500, QChar(u'ア')) + kLine.repeated(475), voice, false);
}
BENCHMARK_CAPTURE(BM_PressToFirstAudioLongLine, espeak, kEspeak)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_PressToFirstAudioLongLine, hts, kHts)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The time a 26-stop route's lines take to be made ready, and the audio they hold.
void BM_PrepareARoute(benchmark::State& state, Voice voice) {
    QTemporaryDir dir;
    VoiceSettings settings;
    settings.name = QString::fromLatin1(voice.name);
    settings.save(dir.filePath("voice.ini"));
    auto engine = AnnouncementEngine::create({dir.filePath("voice.ini"),
                                              voice.hts ? voiceFolders() : QStringList{},
                                              AnnouncementEngine::Output::Null});
    if (!engine || !engine->waitUntilStarted() ||
        engine->activeVoice() != QLatin1String(voice.name)) {
        state.SkipWithError("the voice is not installed");
        return;
    }
    std::vector<SpeechPiece> lines;
    for (int i = 1; i <= 26; ++i)
        lines.push_back(
            {QString("次は、第%1停留所前です。お降りの方はお知らせください。").arg(i), {}});
    double mb = 0;
    for (auto _ : state) {
        VoiceSettings v = engine->voice();
        v.rate = v.rate == VoiceSettings::kDefaultRate ? v.rate + 1 : VoiceSettings::kDefaultRate;
        engine->setVoice(v);  // drops what is ready
        const auto start = Clock::now();
        engine->Prepare(lines);
        engine->waitUntilPrepared(600000);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        mb = double(engine->readyBytes()) / 1e6;
    }
    state.counters["ready_mb"] = mb;
}
BENCHMARK_CAPTURE(BM_PrepareARoute, espeak, kEspeak)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_PrepareARoute, hts, kHts)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(2);

// Synthesis alone (reading and the voice), in milliseconds per second of speech.
void BM_SynthesisPerSecondOfSpeech(benchmark::State& state, Voice voice) {
    std::unique_ptr<Synthesiser> synthesiser;
    if (voice.hts)
        synthesiser = HtsVoice::create(voiceFolders().first() + "/mei/mei_normal.htsvoice");
    else
        synthesiser = EspeakVoice::create();
    if (!synthesiser) {
        state.SkipWithError("the voice is not installed");
        return;
    }
    const QString text = kLine.repeated(10);
    double speechSeconds = 0, synthesisSeconds = 0;
    for (auto _ : state) {
        int64_t samples = 0;
        const auto start = Clock::now();
        synthesiser->synthesise(text, VoiceSettings{}, [&](const int16_t*, int n) {
            samples += n;
            return true;
        });
        synthesisSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        speechSeconds += double(samples) / synthesiser->sampleRate();
    }
    state.counters["ms_per_speech_second"] = 1000 * synthesisSeconds / speechSeconds;
    state.counters["speech_seconds_per_run"] = speechSeconds / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_SynthesisPerSecondOfSpeech, espeak, kEspeak)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesisPerSecondOfSpeech, hts, kHts)->Unit(benchmark::kMillisecond);

// The reading alone, for the same 20 characters.
void BM_KanaReadingOfALine(benchmark::State& state) {
    auto voice = EspeakVoice::create();
    if (!voice) {
        state.SkipWithError("espeak-ng's Japanese voice is not installed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(voice->spokenForm(kLine));
}
BENCHMARK(BM_KanaReadingOfALine)->Unit(benchmark::kMicrosecond);

}  // namespace
