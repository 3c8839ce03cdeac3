#pragma once

#include <QString>

#include "core/SoundPlayer.h"

class AppInfo;
class MediaCommandSink;
class Waiter;

// The sound player: composes multimedia command strings and sends them, in
// code page 932, to a command sink. Each channel "S1" to "S4" is a device alias
// made of the executable's name and the channel name ("386S1"), holding one sound.
class mdlSndAPI : public SoundPlayer {
  public:
    // Sends to the process-wide GStreamer command interpreter. The aliases
    // come from the executable's name; pauses after a sound are waits.
    mdlSndAPI(const AppInfo& app, Waiter& waiter);
    mdlSndAPI(MediaCommandSink& sink, const AppInfo& app, Waiter& waiter);

    void PlaySoundFile(const QString& fileName, const QString& channel, bool waitForEnd,
                       int pauseMs) override;
    void CloseAllSounds() override;

    // The type clause of the open command for a file name, by its last three
    // characters upper-cased and trimmed; empty for an ending that plays nothing.
    static QString typeClause(const QString& fileName);

  private:
    int send(const QString& command);
    QString aliasOf(const QString& channel) const;

    MediaCommandSink& sink_;
    const AppInfo& app_;
    Waiter& waiter_;
};
