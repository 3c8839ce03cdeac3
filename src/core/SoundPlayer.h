#pragma once

#include <QString>

// What the rest of the program asks of the sound player: one sound file on one
// of the four named channels ("S1" to "S4"), played to its end or not.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Every failure is silent: an empty, missing or unplayable file plays nothing.
    virtual void PlaySoundFile(const QString& fileName, const QString& channel, bool waitForEnd,
                               int pauseMs) = 0;
    virtual void CloseAllSounds() = 0;
};
