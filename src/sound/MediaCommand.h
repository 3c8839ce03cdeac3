#pragma once

#include <QString>
#include <optional>

// One parsed multimedia command. The grammar is exactly what the sound player
// sends, with keywords matched ignoring case:
//   open "<file>" type <device type> alias <alias> [wait]
//   play <alias> [from <milliseconds>] [wait]
//   stop <alias> [wait]
//   close <alias> [wait]
// The file name is everything between the first and the last double quote, so
// a name that itself holds quotes or command words is still one file name and
// cannot change the command.
struct MediaCommand {
    enum class Verb { Open, Play, Stop, Close };
    enum class DeviceType { WaveAudio, MpegVideo, Sequencer };

    Verb verb = Verb::Close;
    QString alias;
    QString file;                                   // open only
    DeviceType deviceType = DeviceType::WaveAudio;  // open only
    std::optional<qint64> fromMs;                   // play only
    bool wait = false;
};

struct MediaCommandParse {
    std::optional<MediaCommand> command;
    int error = 0;  // a MediaCommandError when command is empty
};

MediaCommandParse parseMediaCommand(const QString& text);
