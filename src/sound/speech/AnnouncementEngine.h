#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/VoiceSettings.h"
#include "sound/SpeechEngine.h"
#include "sound/speech/VoiceCatalog.h"

class QDialog;
class PlayListener;
class SpeechChannel;
class Synthesiser;

// The speech engine of the announcements: the chosen voice (an HTS voice
// through Open JTalk, or espeak-ng's Japanese voice) made on a worker thread
// and played on the speech channel. Making the engine only lists the voices;
// the worker, started once the event loop runs or when its owner says (once
// the windows are on the screen), opens the speech channel and loads the
// voice. A line given before that starts it and waits for it.
// The GUI thread never waits for the synthesis; the end of a piece of speech
// comes back to it as a queued signal. The lines given to Prepare are made
// beforehand, nearest first, up to a bound, so that a ready line starts at once.
class AnnouncementEngine : public QObject, public SpeechEngine {
    Q_OBJECT
  public:
    enum class Output {
        Device,  // the sound device when there is one, else the null sink
        Null,    // always the real-time null sink (tests, benchmarks)
    };
    enum class Start {
        WithEventLoop,  // the worker starts as soon as the event loop runs
        WhenAsked,      // at start(), or at the first line given
    };
    struct Setup {
        QString settingsPath;      // the voice settings file
        QStringList voiceFolders;  // where HTS voice files are looked for
        Output output = Output::Device;
        qint64 readyBytes = 32 * 1024 * 1024;  // audio kept ready, at most
        PlayListener* report = nullptr;        // told of every piece played
        Start start = Start::WithEventLoop;
    };

    // None when no voice is installed or another engine exists.
    static std::unique_ptr<AnnouncementEngine> create(const Setup& setup);
    // Starts the worker now (idempotent).
    void start();
    ~AnnouncementEngine() override;

    void Speak(const QString& text) override;
    void StopSpeaking() override;
    int32_t StateValue() const override;
    void ShowSettingsDialog(QWidget* owner, const QString& title) override;
    void PlayRecording(const QString& file) override;
    void Prepare(const std::vector<SpeechPiece>& nearestFirst) override;
    void whenStarted(std::function<void(bool canSpeak)> report) override;

    VoiceSettings voice() const { return voice_; }
    // Another voice or other settings drop the ready lines.
    void setVoice(const VoiceSettings& v);
    const std::vector<VoiceCatalog::Voice>& voices() const { return voices_; }
    // The voice speaking now (after any fallback) and why it is not the one chosen.
    QString activeVoice() const;
    QString message() const;
    // How the settings dialog is run; the default is QDialog::exec.
    void setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

    // Starts the worker and blocks until it has loaded the voice; false when it could not.
    bool waitUntilStarted();
    // Blocks until every prepared line is ready (or the bound is reached), at most ms.
    bool waitUntilPrepared(int ms);
    bool isReady(const SpeechPiece& piece) const;
    qint64 readyBytes() const;
    // Once started.
    const SpeechChannel& channel() const { return *channel_; }

  signals:
    // A piece of speech has been played to its end (not when it was stopped).
    void spoken();
    // The settings dialog's OK could not write the voice's file.
    void voiceNotSaved(const QString& path);

  private:
    struct Job {
        uint64_t id = 0;
        SpeechPiece piece;
        VoiceSettings voice;
    };
    struct Audio {
        int rate = 0;
        std::vector<int16_t> samples;
        qint64 bytes() const { return qint64(samples.size() * sizeof(int16_t)); }
    };
    using Ready = std::map<std::pair<QString, QString>, std::shared_ptr<const Audio>>;

    AnnouncementEngine(const Setup& setup, std::vector<VoiceCatalog::Voice> voices);
    void speakWith(const SpeechPiece& piece, const VoiceSettings& voice);
    static Ready::key_type keyOf(const SpeechPiece& p) { return {p.text, p.recording}; }
    void run();
    // The worker's start: the speech channel and the voice.
    bool startUp();
    void reportStart(bool started);
    // The synthesiser of the voice named (worker only): one at a time, made
    // anew when another voice is asked for.
    Synthesiser* synthesiserFor(const QString& name);
    // The sample rate of the piece, or 0 when it cannot be made.
    int rateOf(const SpeechPiece& piece, const VoiceSettings& voice);
    bool make(const SpeechPiece& piece, const VoiceSettings& voice,
              const std::function<bool(const int16_t*, int)>& sink);
    void playNow(const Job& job);
    void prepareNext();
    // Under the mutex.
    bool hasWork() const;
    void trimReady();
    void onFinished(uint64_t id);

    Setup setup_;
    std::vector<VoiceCatalog::Voice> voices_;
    VoiceSettings voice_;
    // Made by the worker; used by the GUI thread only once startup_ is Ready.
    std::unique_ptr<SpeechChannel> channel_;
    std::function<int(QDialog&)> runDialog_;
    // GUI thread only: whether the start has been reported, and who waits for it.
    bool startReported_ = false;
    std::vector<std::function<void(bool)>> startReports_;

    // The piece wanted now; 0 when none. The worker drops everything else.
    std::atomic<uint64_t> wanted_{0};
    uint64_t lastId_ = 0;
    enum class Startup { Starting, Ready, Failed };
    std::atomic<Startup> startup_{Startup::Starting};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_;  // only the newest line matters
    std::atomic<bool> jobWaiting_{false};
    bool quit_ = false;
    // Ready audio for readyVoice_; a change of voice starts a new generation.
    std::vector<SpeechPiece> upcoming_;
    Ready ready_;
    std::map<Ready::key_type, bool> failed_;
    VoiceSettings readyVoice_;
    std::atomic<uint64_t> generation_{0};
    QString activeVoice_;
    QString message_;
    // Worker only.
    VoiceCatalog::Opened current_;
    QString currentFor_;
    std::thread worker_;
};
