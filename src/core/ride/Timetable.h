#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A route's timetable, "<stem>tt.csv" in the broadcast data folder: one line
// a stop, in the route's order, "stop,arrival,departure". The stop is the
// stop's name (quoted when it holds a comma) or its row number and only helps
// the reader of the file; line k is the route's row k. Times are HH:MM:SS
// counted from the service day's midnight, so 25:10:00 is ten past one the
// next night, as GTFS writes them. UTF-8 or code page 932; blank lines and a
// first line "stop,arrival,departure" are skipped.
struct TimetableStop {
    QString stop;
    int arrivalS = 0;  // seconds from the service day's midnight
    int departureS = 0;
};

struct Timetable {
    std::vector<TimetableStop> stops;
    // Empty when the file was read whole; else what is wrong and where, in the
    // operator's words ("12tt.csv の 3 行目: …"). Nothing of a bad file is used.
    QString error;

    bool ok() const { return error.isEmpty(); }

    static QString fileName(const QString& stem) { return stem + QStringLiteral("tt.csv"); }
    // "HH:MM:SS" (one or more hour digits, up to 99) in seconds; -1 when it is not one.
    static int parseTime(const QString& text);
    // fileName names the file in messages.
    static Timetable parse(const QByteArray& bytes, const QString& fileName);
    static Timetable readFile(const QString& path);
};
