#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/SoundPlayer.h"

// One broadcast line as a ride sees it.
struct RideLine {
    bool steps = false;      // step flag 1: the next-stop line of a departure
    bool atArrival = false;  // marked "arrive": said when the bus arrives
};

// What a ride does to the board, the sound and the speech. The program wires
// them to the panel's stepping and the announcements; tests record them and
// end sounds and speech when they choose.
class RideOutput {
  public:
    virtual ~RideOutput() = default;

    // The board's current row (stopIndex + 1) and its last row (stopCount).
    virtual int currentRow() const = 0;
    virtual int lastRow() const = 0;
    // Shows a row without a stepping sound: the stop a ride starts from.
    virtual void showRow(int row) = 0;
    // One stop forward as データ送り does: the stepping sound, then the board.
    virtual void stepForward() = 0;

    // The route's broadcast lines, 1 to lineCount().
    virtual int32_t lineCount() const = 0;
    virtual RideLine line(int32_t i) const = 0;
    // The sound announcing forward plays before line i, or empty.
    virtual QString soundBefore(int32_t i) const = 0;
    // Speaks line i (no sound before it) and makes it the current line.
    virtual void speakLine(int32_t i) = 0;
    virtual void speakText(const QString& text) = 0;
    virtual void stopSpeech() = 0;

    // Starts a sound without waiting for it; an empty or missing file plays nothing.
    virtual void playSound(SoundChannel channel, const QString& file) = 0;
    // Run then once the channel, or the speech, is quiet: at once when it is already.
    virtual void whenSoundEnded(SoundChannel channel, std::function<void()> then) = 0;
    virtual void whenSpeechEnded(std::function<void()> then) = 0;
};
