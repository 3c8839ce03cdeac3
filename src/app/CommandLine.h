#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A ride started once the route is set: on the route's own timetable unless
// a timetable file or an interval is given.
struct RideRequest {
    bool ride = false;
    QString timetableFile;
    std::optional<int> intervalS;
    std::optional<int> timeScale;
    std::optional<int> fromStop;
    bool quitAtEnd = false;  // the program ends when the ride has ended
};

// What the command line asks of the start: a route set as if keyed, the
// board's view and a ride.
struct StartOptions {
    QString route;    // empty: none
    QString section;  // keyed after the route; "1" when only a route is given
    std::optional<int> zoomPercent;
    bool fullScreen = false;
    RideRequest ride;
    // --render: the ride written to this video on a virtual clock, no screen.
    QString renderPath = {};
    int fps = 30;
    // --record: the board recorded in real time from the start to the end.
    QString recordPath = {};
    bool nextStopDisplay = false;  // the next-stop display's window opened
};

// What the speech commands ask: the voices listed, or a text spoken (or
// written to a sound file) with the saved voice, no window opened.
struct SpeechRequest {
    bool listVoices = false;
    QString text;          // --say
    QString voice;         // --voice: a name or caption of the voice list; empty: the saved one
    QString wavFile;       // --wav: written instead of played
    bool reading = false;  // --reading: print the kana reading spoken
};

// The command line read before any window exists, so that --help and
// --version answer without a display. Qt's own options (-platform, ...) are
// accepted and left to Qt.
struct CommandLine {
    enum class Outcome { Start, Exit, Speech };
    Outcome outcome = Outcome::Start;
    int exitCode = 0;
    QString out;  // for standard output
    QString err;  // for standard error
    StartOptions options;
    SpeechRequest speech;  // for Outcome::Speech

    static constexpr int kUsageError = 2;

    static CommandLine parse(const QStringList& arguments, const QString& versionText);
};
