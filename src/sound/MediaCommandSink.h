#pragma once

#include <QString>

struct MediaCommand;

// Where the sound player's commands go: the media command interpreter. A
// command is typed (MediaCommand.h), so every file name reaches the player as
// it is; the answer is 0 for success or one of MediaCommandError for a failure.
class MediaCommandSink {
  public:
    virtual ~MediaCommandSink() = default;
    virtual int execute(const MediaCommand& command) = 0;
    // Whether the alias plays now; an interpreter that cannot tell answers false.
    virtual bool playing(const QString& alias) const {
        (void)alias;
        return false;
    }
    // Whether the alias is open with the file, unchanged since it was opened,
    // and ready to play it again from its start without a new open; an
    // interpreter that cannot tell answers false.
    virtual bool holds(const QString& alias, const QString& file) const {
        (void)alias;
        (void)file;
        return false;
    }
};

// Failure answers of a command. The player only checks the open command's
// answer against 0; the values are kept distinct so tests and logs can tell them apart.
enum MediaCommandError : int {
    MediaOk = 0,
    MediaUnknownCommand = 1,  // the first word is not a command we know
    MediaBadSyntax = 2,       // a missing or unknown keyword, a bad number
    MediaUnknownDeviceType = 3,
    MediaAliasInUse = 4,    // open on an alias that is still open
    MediaAliasNotOpen = 5,  // play or stop on an alias that is not open
    MediaFileNotFound = 6,
    MediaCannotPlayFile = 7,  // not of the device type, or not decodable
    MediaNoFramework = 8,     // the media framework or one of its parts is missing
};
