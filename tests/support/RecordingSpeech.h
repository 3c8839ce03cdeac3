#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "sound/SpeechEngine.h"

// A speech engine that records what it is asked: "speak <text>", "stop",
// "settings <title>", "play <recording>", and "release speech" when it is
// dropped; the last list of lines to make ready is kept apart.
class RecordingSpeech : public SpeechEngine {
  public:
    explicit RecordingSpeech(QStringList* log = nullptr) : log_(log) {}
    ~RecordingSpeech() override { record(QStringLiteral("release speech")); }

    QStringList calls;
    int32_t state = Idle;  // what the state value reads after a speak
    QWidget* settingsOwner = nullptr;

    void Speak(const QString& text) override { record(QStringLiteral("speak ") + text); }
    void StopSpeaking() override { record(QStringLiteral("stop")); }
    void PlayRecording(const QString& file) override { record(QStringLiteral("play ") + file); }
    void Prepare(const std::vector<SpeechPiece>& nearestFirst) override { prepared = nearestFirst; }
    std::vector<SpeechPiece> prepared;
    int32_t StateValue() const override { return state; }
    // The start is reported at once, unless held: then by calling startReport.
    bool holdStart = false;
    std::function<void(bool)> startReport;
    void whenStarted(std::function<void(bool)> report) override {
        if (holdStart)
            startReport = std::move(report);
        else
            report(true);
    }
    void ShowSettingsDialog(QWidget* owner, const QString& title) override {
        settingsOwner = owner;
        record(QStringLiteral("settings ") + title);
    }
    // What was spoken, in order.
    QStringList spoken() const {
        QStringList s;
        for (const QString& c : calls)
            if (c.startsWith(QStringLiteral("speak "))) s << c.mid(6);
        return s;
    }

  private:
    void record(const QString& c) {
        calls << c;
        if (log_) *log_ << c;
    }
    QStringList* log_;
};
