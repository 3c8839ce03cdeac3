#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/VoiceSettings.h"
#include "sound/SpeechEngine.h"

class QDialog;
class SpeechChannel;

// The speech engine of the announcements: espeak-ng's Japanese voice reading
// the kana of the text (MeCab), made on a worker thread and played on the
// speech channel. The GUI thread never waits for the synthesis; the end of a
// piece of speech comes back to it as a queued signal.
class EspeakSpeechEngine : public QObject, public SpeechEngine {
    Q_OBJECT
  public:
    enum class Output {
        Device,  // the sound device when there is one, else the null sink
        Null,    // always the real-time null sink (tests, benchmarks)
    };

    // None when espeak-ng's Japanese voice is not installed or another engine exists.
    static std::unique_ptr<EspeakSpeechEngine> create(const QString& settingsPath,
                                                      Output output = Output::Device);
    ~EspeakSpeechEngine() override;

    void Speak(const QString& text) override;
    void StopSpeaking() override;
    int32_t StateValue() const override;
    void ShowSettingsDialog(QWidget* owner, const QString& title) override;

    VoiceSettings voice() const { return voice_; }
    void setVoice(const VoiceSettings& v) { voice_ = v.clamped(); }
    // How the settings dialog is run; the default is QDialog::exec.
    void setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

    // Blocks until the worker has loaded the voice; false when it could not.
    bool waitUntilStarted();
    const SpeechChannel& channel() const { return *channel_; }

  signals:
    // A piece of speech has been played to its end (not when it was stopped).
    void spoken();
    // The settings dialog's OK could not write the voice's file.
    void voiceNotSaved(const QString& path);

  private:
    struct Job {
        uint64_t id = 0;
        QString text;
        VoiceSettings voice;
    };

    EspeakSpeechEngine(const QString& settingsPath, const QString& sinkFactory);
    void speakWith(const QString& text, const VoiceSettings& voice);
    void run();
    void onFinished(uint64_t id);

    QString settingsPath_;
    VoiceSettings voice_;
    std::unique_ptr<SpeechChannel> channel_;
    std::function<int(QDialog&)> runDialog_;

    // The piece wanted now; 0 when none. The worker drops everything else.
    std::atomic<uint64_t> wanted_{0};
    uint64_t lastId_ = 0;
    enum class Startup { Starting, Ready, Failed };
    std::atomic<Startup> startup_{Startup::Starting};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_;  // only the newest line matters
    bool quit_ = false;
    std::thread worker_;
};
