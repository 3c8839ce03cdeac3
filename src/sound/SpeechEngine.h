#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

// What one announcement line says: its text spoken, or a recording played.
struct SpeechPiece {
    QString text;
    QString recording;  // a sound file's path; empty: speak the text
    bool operator==(const SpeechPiece&) const = default;
};

// The text-to-speech engine behind the announcements: speak, stop, a state
// value and the engine's own settings dialog.
class SpeechEngine {
  public:
    // The state value.
    enum State : int32_t {
        Idle = 0,
        Speaking = 1,  // a line is being made or played, or waits for the engine's start
        // The engine itself is still starting (loading its voice and dictionary)
        // and holds no line.
        Starting = -1,
    };

    virtual ~SpeechEngine() = default;
    // Starts speaking the text and returns at once; speech already going on stops first.
    virtual void Speak(const QString& text) = 0;
    // Ends any speech at once.
    virtual void StopSpeaking() = 0;
    virtual int32_t StateValue() const = 0;
    // Modal, owned by the given window, with the given title.
    virtual void ShowSettingsDialog(QWidget* owner, const QString& title) = 0;
    // Plays a recorded line as speech; an engine that cannot stays silent.
    virtual void PlayRecording(const QString& file) { (void)file; }
    // The lines likely to be said next, nearest first: an engine may make
    // them ready beforehand. A new list replaces the old one.
    virtual void Prepare(const std::vector<SpeechPiece>& nearestFirst) { (void)nearestFirst; }
    // Reports once, on the GUI thread, whether the engine's start succeeded:
    // false means it will never speak. An engine made ready reports at once.
    virtual void whenStarted(std::function<void(bool canSpeak)> report) { report(true); }
};
