#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/AnnouncementTape.h"
#include "core/TapeOptions.h"
#include "sound/SpeechEngine.h"
#include "sound/TapeFile.h"

class QWidget;
class SoundPlayer;

struct TapePorts {
    SoundPlayer& sound;
    // Makes the speech engine; none (or an empty function) when there is none.
    std::function<std::unique_ptr<SpeechEngine>()> createEngine = {};
    // The user's own readings table; empty: the one in the configuration folder.
    QString userReadings = {};
};

// The announcement tape: the route's broadcast data, stepped through line by
// line, each line spoken after its sound.
class Announcements : public AnnouncementTape {
  public:
    static constexpr const char* kSettingsTitle = "音声の調節";

    explicit Announcements(TapePorts ports);
    ~Announcements() override;

    // Speech available, ready to announce and the group's enabling go there.
    void reportTo(OperationState* state) override;
    void startSpeech() override;
    // Drops the engine; speech stops with it.
    void releaseSpeech() override;
    // The folder as the options give it (a separator is added when missing).
    void loadRoute(const QString& folder, const QString& stem) override;
    // One line forward or back; true when the line reached says the board
    // moves with it. Nothing happens unless the current route's broadcast
    // data was loaded.
    bool nextLine(const TapeSoundOptions& options) override;
    bool previousLine(const TapeSoundOptions& options) override;
    void speakLine(int32_t i);
    // Makes line i (kept within 1 to lineCount()) the current line, as a ride
    // says it; forward goes on after it.
    void moveTo(int32_t i);
    void stopSpeaking() override;
    void showVoiceSettings(QWidget* owner) override;

    int32_t position() const { return position_; }
    int32_t lineCount() const { return lineCount_; }
    int16_t stepFlag(int32_t i) const;
    int16_t soundFlag(int32_t i) const;
    bool speechAvailable() const override { return speechAvailable_; }
    // Speech exists and the broadcast data of the route set last was loaded;
    // a route without its own data never speaks an earlier route's lines.
    bool readyToAnnounce() const { return speechAvailable_ && loadedForRoute_; }
    // Lines 1 to lineCount() are lines()[0] to [lineCount() - 1].
    const std::vector<TapeFile::Line>& lines() const { return lines_; }
    // What line i says: its text in its readings, or the recording it names.
    SpeechPiece pieceOf(int32_t i) const;
    SpeechEngine* engine() const { return engine_.get(); }

  private:
    void load(const QString& path);
    // The group and its buttons enabled or not; ready to announce told again.
    void report(bool groupEnabled, bool buttonsEnabled);
    void reportReady();
    // Speech available and the group's state with it.
    void showAvailability(bool available);
    // The lines around the position, nearest first, for the engine to make ready.
    void prepareAround(int32_t position);

    TapePorts p_;
    OperationState* state_ = nullptr;
    std::vector<TapeFile::Line> lines_;
    std::vector<SpeechPiece> pieces_;  // one a line
    int32_t lineCount_ = 0;
    int32_t position_ = 0;
    bool speechAvailable_ = false;
    bool loadedForRoute_ = false;
    std::unique_ptr<SpeechEngine> engine_;
};
