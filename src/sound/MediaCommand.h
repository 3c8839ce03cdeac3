#pragma once

#include <QString>
#include <functional>
#include <optional>

// One multimedia command, as the sound player hands it to the interpreter.
// Written as text (for logs, and for tests that speak to the interpreter
// directly) it reads as follows, with keywords matched ignoring case:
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
    // Play only, not part of the text: called once, from the event loop, when
    // a play that was answered 0 has ended, been stopped, replaced or closed.
    std::function<void()> whenEnded;
};

struct MediaCommandParse {
    std::optional<MediaCommand> command;
    int error = 0;  // a MediaCommandError when command is empty
};

// The command's text in the grammar above, for logs and for the string front
// of the interpreter (parseMediaCommand(toText(c)) gives c back).
QString toText(const MediaCommand& command);

MediaCommandParse parseMediaCommand(const QString& text);
