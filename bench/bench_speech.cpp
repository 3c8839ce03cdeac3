// How soon an announcement is heard and how fast speech is made: the time
// from the forward press of the tape (TapeNext) to the first audio buffer
// rendered on the speech channel, for a line of 20 characters with kanji, and
// the time the press itself takes to return; and the synthesis time per second
// of speech. Runs on the real-time null sink, so no sound card is needed.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Measure.h"
#include "platform/Cp932.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlK_Tape.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/SpeechChannel.h"

namespace {

using Clock = std::chrono::steady_clock;

// 20 characters, as an announcement line is.
const QString kLine = QStringLiteral("次は、中央公園前です。お降りの方はどうぞ");

struct NoSound : SoundPlayer {
    void PlaySoundFile(const QString&, const QString&, bool, int) override {}
    void CloseAllSounds() override {}
};

void pressToFirstBuffer(benchmark::State& state, const QString& line) {
    QTemporaryDir dir;
    AnnouncementEngine* engine = nullptr;
    NoSound sound;
    mdlK_Tape tape{
        TapePorts{sound, [&]() -> std::unique_ptr<SpeechEngine> {
                      auto e = AnnouncementEngine::create(
                          {dir.filePath("voice.ini"), {}, AnnouncementEngine::Output::Null});
                      engine = e.get();
                      return e;
                  }}};
    tape.InitSpeech();
    if (!engine || !engine->waitUntilStarted()) {
        state.SkipWithError("espeak-ng's Japanese voice is not installed");
        return;
    }
    {
        QFile f(dir.filePath("1tp.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(Cp932::encode(QString("%1,0,0\r\n").arg(line).repeated(1000)));
    }
    tape.LoadTapeData(dir.path() + "/", "1");

    std::vector<double> returnMs, firstMs;
    int missed = 0;
    const TapeSoundOptions options;
    for (auto _ : state) {
        const int64_t start = nowNs();
        tape.TapeNext(options);
        const int64_t returned = nowNs();
        int64_t first = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(2);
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
            state.SetIterationTime(2.0);
        }
        tape.StopSpeech();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    state.counters["press_return_median_ms"] = percentile(returnMs, 0.5);
    state.counters["press_return_max_ms"] = percentile(returnMs, 1.0);
    state.counters["first_buffer_median_ms"] = percentile(firstMs, 0.5);
    state.counters["first_buffer_p90_ms"] = percentile(firstMs, 0.9);
    state.counters["no_buffer"] = missed;
}

void BM_TapePressToFirstAudioBuffer(benchmark::State& state) { pressToFirstBuffer(state, kLine); }
BENCHMARK(BM_TapePressToFirstAudioBuffer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// A line of 10 000 characters: the press returns as quickly, and speech starts as soon.
void BM_TapePressToFirstAudioBufferLongLine(benchmark::State& state) {
    pressToFirstBuffer(state, QString(500, QChar(u'ア')) + kLine.repeated(475));
}
BENCHMARK(BM_TapePressToFirstAudioBufferLongLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Synthesis alone (reading and espeak-ng), in milliseconds per second of speech.
void BM_SynthesisPerSecondOfSpeech(benchmark::State& state) {
    auto voice = EspeakVoice::create();
    if (!voice) {
        state.SkipWithError("espeak-ng's Japanese voice is not installed");
        return;
    }
    const QString text = kLine.repeated(10);
    double speechSeconds = 0, synthesisSeconds = 0;
    for (auto _ : state) {
        int64_t samples = 0;
        const auto start = Clock::now();
        voice->synthesise(text, VoiceSettings{}, [&](const int16_t*, int n) {
            samples += n;
            return true;
        });
        synthesisSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        speechSeconds += double(samples) / voice->sampleRate();
    }
    state.counters["ms_per_speech_second"] = 1000 * synthesisSeconds / speechSeconds;
    state.counters["speech_seconds_per_run"] = speechSeconds / double(state.iterations());
}
BENCHMARK(BM_SynthesisPerSecondOfSpeech)->Unit(benchmark::kMillisecond);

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
