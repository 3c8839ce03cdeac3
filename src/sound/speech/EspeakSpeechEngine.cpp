/*
 * Passes lines of text from the caller's thread to one worker thread, which synthesises them into
 * the speech channel. speakWith() gives each line a number, puts it in wanted_ and leaves the line
 * in job_; run() takes it and gives up as soon as wanted_ holds another number. The channel's
 * finished signal brings the number back to onFinished(). mutex_ guards job_ and quit_, and wake_
 * serves both the worker and waitUntilStarted().
 */
#include "sound/speech/EspeakSpeechEngine.h"

#include <gst/gst.h>

#include <QDialog>
#include <chrono>

#include "platform/dialogs/VoiceSettingsDialog.h"
#include "sound/AudioOutput.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/SpeechChannel.h"

namespace {
// The maker keeps this much speech ahead of the player, so that a stop or a
// new line never has minutes of queued sound behind it.
constexpr int kAheadMs = 300;
constexpr auto kPacePause = std::chrono::milliseconds(5);

std::atomic<bool> engineExists{false};
}  // namespace

std::unique_ptr<EspeakSpeechEngine> EspeakSpeechEngine::create(const QString& settingsPath,
                                                               Output output) {
    if (!EspeakVoice::installed()) return nullptr;
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr)) return nullptr;
    bool expected = false;
    // Claimed after the other checks, so their returns have nothing to give back. From here the
    // engine's destructor releases it, also when the channel proves unusable.
    if (!engineExists.compare_exchange_strong(expected, true)) return nullptr;
    const QString sink = output == Output::Device ? AudioOutput::deviceSinkFactory() : QString();
    std::unique_ptr<EspeakSpeechEngine> engine(new EspeakSpeechEngine(settingsPath, sink));
    if (!engine->channel_->isUsable()) return nullptr;
    return engine;
}

EspeakSpeechEngine::EspeakSpeechEngine(const QString& settingsPath, const QString& sinkFactory)
    : settingsPath_(settingsPath),
      voice_(VoiceSettings::load(settingsPath)),
      channel_(std::make_unique<SpeechChannel>(sinkFactory)),
      runDialog_([](QDialog& d) { return d.exec(); }) {
    connect(channel_.get(), &SpeechChannel::finished, this, [this](quint64 id) { onFinished(id); });
    if (channel_->isUsable()) worker_ = std::thread([this] { run(); });
}

EspeakSpeechEngine::~EspeakSpeechEngine() {
    // Clearing wanted_ first gets the worker out of a synthesis under way, so that join() need not
    // wait for the whole line.
    wanted_ = 0;
    channel_->stop();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Released only after the join: the worker's EspeakVoice is gone by then, and a new engine can
    // make its own.
    engineExists = false;
}

void EspeakSpeechEngine::Speak(const QString& text) { speakWith(text, voice_); }

void EspeakSpeechEngine::speakWith(const QString& text, const VoiceSettings& voice) {
    StopSpeaking();
    if (startup_.load() != Startup::Ready) return;
    const uint64_t id = ++lastId_;
    // Set before the job is stored; otherwise the worker could take the job, see the old number
    // and drop it.
    wanted_ = id;
    {
        std::lock_guard lock(mutex_);
        job_ = Job{id, text, voice};
    }
    wake_.notify_all();
}

void EspeakSpeechEngine::StopSpeaking() {
    wanted_ = 0;
    channel_->stop();
}

int32_t EspeakSpeechEngine::StateValue() const {
    switch (startup_.load()) {
        case Startup::Starting:
            return Starting;
        case Startup::Failed:
            return Idle;
        case Startup::Ready:
            break;
    }
    return wanted_.load() != 0 ? Speaking : Idle;
}

void EspeakSpeechEngine::onFinished(uint64_t id) {
    if (id == 0) return;
    uint64_t expected = id;
    if (wanted_.compare_exchange_strong(expected, 0)) emit spoken();
}

void EspeakSpeechEngine::ShowSettingsDialog(QWidget* owner, const QString& title) {
    VoiceSettingsDialog dialog(owner, title, voice_, [this](const VoiceSettings& v) {
        speakWith(VoiceSettingsDialog::sampleText(), v);
    });
    const int result = runDialog_(dialog);
    StopSpeaking();
    if (result != QDialog::Accepted) return;
    voice_ = dialog.settings().clamped();
    if (!voice_.save(settingsPath_)) emit voiceNotSaved(settingsPath_);
}

bool EspeakSpeechEngine::waitUntilStarted() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return startup_.load() != Startup::Starting; });
    return startup_.load() == Startup::Ready;
}

void EspeakSpeechEngine::run() {
    // espeak-ng is made, used and ended on this thread only.
    std::unique_ptr<EspeakVoice> voice = EspeakVoice::create();
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex although it is atomic, so that waitUntilStarted() cannot miss the
        // wake between its check and its sleep.
        startup_ = voice ? Startup::Ready : Startup::Failed;
    }
    wake_.notify_all();
    if (!voice) return;

    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || job_.has_value(); });
            if (quit_) return;
            job = std::move(*job_);
            job_.reset();
        }
        const uint64_t id = job.id;
        if (wanted_.load() != id || !channel_->begin(id, voice->sampleRate())) continue;
        const bool complete =
            voice->synthesise(job.text, job.voice, [this, id](const int16_t* samples, int count) {
                while (channel_->queuedMs() > kAheadMs) {
                    if (wanted_.load() != id) return false;
                    std::this_thread::sleep_for(kPacePause);
                }
                return wanted_.load() == id && channel_->push(id, samples, count);
            });
        // A synthesis that failed while still wanted is ended too: wanted_ is cleared by the
        // finished signal, and without it StateValue() would stay at Speaking until the next stop.
        if (complete || wanted_.load() == id) channel_->end(id);
    }
}
