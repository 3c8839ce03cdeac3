#pragma once

#include <QString>
#include <functional>

class QObject;

// The four sound channels; each holds one sound, and a new sound on a channel
// ends the one before. Keys: the keypad, the lists and route setting;
// Stepping: the data buttons and announcing back; Announcement: announcing
// forward; Spare: closed at the quit with the others.
enum class SoundChannel { Keys = 1, Stepping, Announcement, Spare };
enum class Wait { No, Yes };

constexpr Wait waitIf(bool wait) { return wait ? Wait::Yes : Wait::No; }
// The channel's part of its device alias: "S1" to "S4".
inline QString channelName(SoundChannel channel) {
    return QStringLiteral("S%1").arg(static_cast<int>(channel));
}

// What the rest of the program asks of the sound output.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Every failure is silent: an empty, missing or unplayable file plays
    // nothing. Wait::Yes returns when the sound has ended, and after pauseMs.
    virtual void play(SoundChannel channel, const QString& fileName, Wait wait,
                      int pauseMs = 0) = 0;
    // Plays the sound without waiting and calls ended once it has ended (or
    // was stopped, replaced, closed or given up), from the event loop, unless
    // context is gone by then. A player that cannot tell waits, then calls it.
    virtual void playThen(SoundChannel channel, const QString& fileName, QObject* context,
                          std::function<void()> ended) {
        (void)context;
        play(channel, fileName, Wait::Yes);
        ended();
    }
    virtual void closeAllChannels() = 0;
    // Whether a sound started without waiting still plays (a ride waits for
    // its end); a player that cannot tell answers false.
    virtual bool isPlaying(SoundChannel channel) const {
        (void)channel;
        return false;
    }
};
