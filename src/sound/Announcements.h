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

using TapeLine = TapeFile::Line;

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
    void InitSpeech() override;
    // Drops the engine; speech stops with it.
    void ReleaseSpeech() override;
    void LoadTapeData(const QString& folder, const QString& stem) override;
    // One line forward or back; true when the line reached says the board
    // moves with it. Nothing happens unless the current route's broadcast
    // data was loaded.
    bool TapeNext(const TapeSoundOptions& options) override;
    bool TapeBack(const TapeSoundOptions& options) override;
    void SpeakTapeLine(int32_t i);
    // Makes line i (kept within 1 to TapeCount) the current line, as a ride
    // says it; forward goes on after it.
    void moveTo(int32_t i);
    void StopSpeech() override;
    void ShowSpeechSettings(QWidget* owner) override;

    int32_t GetTapePos() const { return TapePos_; }
    int32_t GetTapeCount() const { return TapeCount_; }
    int16_t GetStepFlag(int32_t i) const;
    int16_t GetSoundFlag(int32_t i) const;
    bool SpeechAvailable() const override { return SpeechAvailable_; }
    // Speech exists and the broadcast data of the route set last was loaded;
    // a route without its own data never speaks an earlier route's lines.
    bool readyToAnnounce() const { return SpeechAvailable_ && loadedForRoute_; }
    // Lines 1 to TapeCount are TapeList()[0] to [TapeCount - 1].
    const std::vector<TapeLine>& TapeList() const { return TapeList_; }
    // What line i says: its text in its readings, or the recording it names.
    SpeechPiece pieceOf(int32_t i) const;
    SpeechEngine* Speech() const { return Speech_.get(); }

  private:
    void load(const QString& path);
    // The group and its buttons enabled or not; ready to announce told again.
    void report(bool groupEnabled, bool buttonsEnabled);
    void reportReady();
    // SpeechAvailable and the group's state with it.
    void showAvailability(bool available);
    // The lines around the position, nearest first, for the engine to make ready.
    void prepareAround(int32_t position);

    TapePorts p_;
    OperationState* state_ = nullptr;
    std::vector<TapeLine> TapeList_;
    std::vector<SpeechPiece> pieces_;  // one a line
    int32_t TapeCount_ = 0;
    int32_t TapePos_ = 0;
    bool SpeechAvailable_ = false;
    bool loadedForRoute_ = false;
    std::unique_ptr<SpeechEngine> Speech_;
};
