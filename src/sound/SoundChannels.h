#pragma once

#include <QString>
#include <optional>

#include "core/SoundPlayer.h"
#include "sound/MediaCommand.h"

class AppInfo;
class MediaCommandSink;
class PlayListener;
class Waiter;

// The sound player: turns each play into the media commands of its channel
// and hands them to a command sink. Each channel is a device alias made of the
// executable's name and the channel's name ("386S1"), holding one sound.
class SoundChannels : public SoundPlayer {
  public:
    // Sends to the process-wide GStreamer command interpreter. The aliases
    // come from the executable's name; pauses after a sound are waits.
    SoundChannels(const AppInfo& app, Waiter& waiter);
    SoundChannels(MediaCommandSink& sink, const AppInfo& app, Waiter& waiter);

    void play(SoundChannel channel, const QString& fileName, Wait wait, int pauseMs = 0) override;
    void playThen(SoundChannel channel, const QString& fileName, QObject* context,
                  std::function<void()> ended) override;
    void closeAllChannels() override;
    bool isPlaying(SoundChannel channel) const override;
    // Opens the file on the channel and closes it again, silently: the first
    // real play then finds the decoders and the sound output ready.
    void warm(SoundChannel channel, const QString& fileName);
    // Where every sound started and every channel closed is told as well.
    void setReport(PlayListener* report) { report_ = report; }

    // The device type for a file name, by its last three characters
    // upper-cased and trimmed; none for an ending that plays nothing.
    static std::optional<MediaCommand::DeviceType> deviceTypeOf(const QString& fileName);

  private:
    enum class Opened {
        No,    // nothing is open: the file is missing or does not play
        Anew,  // closed and opened again
        Held,  // the channel held the file, unchanged: stopped, to play again
    };
    // Closes the channel and opens the file on it, unless it holds the file already.
    Opened reopen(const QString& alias, const QString& fileName);
    int send(MediaCommand::Verb verb, const QString& alias, bool wait = false,
             std::function<void()> whenEnded = {});
    QString aliasOf(SoundChannel channel) const;

    MediaCommandSink& sink_;
    const AppInfo& app_;
    Waiter& waiter_;
    PlayListener* report_ = nullptr;
};
