#pragma once

#include <QString>
#include <vector>

// What the extra displays draw, as plain data: a picture of the board's state
// taken after each change. The displays hold no other state than this and
// their own page or script.
struct StopNames {
    QString written;  // as the route data writes it
    QString kana;     // hiragana, or empty when no reading is known
    QString english;  // the route's English name, else romaji from the reading, else empty

    bool operator==(const StopNames&) const = default;
};

struct FareEntry {
    QString ticket;  // the ticket number as its label shows it
    int cash = 0;
    int ic = -1;  // -1: no IC fare for this ticket

    bool operator==(const FareEntry&) const = default;
};

struct DisplayFacts {
    // Nothing shown: before the first route, during display clear.
    bool blank = true;
    // The board's backlight is off: the displays are drawn unlit.
    bool unlit = false;
    // A text the board shows instead of a stop (系統設定 during the lamp test).
    QString notice;

    QString route;               // the route number as entered
    StopNames stop;              // the stop the board shows: the next one
    StopNames destination;       // the route's last stop
    bool arriving = false;       // まもなく instead of 次は
    bool stopRequested = false;  // the stop button is lit

    std::vector<FareEntry> fares;  // every non-zero fare the board shows, by cell
    bool hasIc = false;            // the route has IC fares: a second tier

    bool operator==(const DisplayFacts&) const = default;
};
