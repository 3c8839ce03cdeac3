#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "GtfsFeed.h"
#include "core/StopRecord.h"

// Fare data files, announcements, readings and timetables made from an
// operator's published GTFS-JP feed. Only what the route needs is kept: the
// feed's tables are streamed, rows are capped and rows of other routes,
// stops and zones are dropped as they are read.
namespace Gtfs {

// Called now and then with the share done (0 to 100); false cancels.
using Progress = std::function<bool(int percent)>;

struct RouteSummary {
    QString id, shortName, longName;  // the long name from routes_jp.txt when routes.txt has none
    QString agency;                   // the operator's name from agency.txt
    int trips = 0;
    int longestTrip = 0;  // stops of the route's longest trip
};

struct Listing {
    std::vector<RouteSummary> routes;  // in routes.txt order
    QString error;                     // names the file, line and column
    bool cancelled = false;
};
Listing listRoutes(GtfsFeed& feed, const Progress& progress = {});
// One line per route: id, short name, long name, trips, stops, operator (tab-separated).
QString listingText(const std::vector<RouteSummary>& routes);

struct TripSummary {
    QString id, headsign;
    int direction = -1;  // direction_id, -1 when the feed gives none
    QString firstStop, lastStop;
    QString departure;  // at the first stop, HH:MM:SS
    int stops = 0;
};
struct TripListing {
    std::vector<TripSummary> trips;  // by direction, then departure
    QString error;
    bool cancelled = false;
};
TripListing listTrips(GtfsFeed& feed, const QString& routeId, const Progress& progress = {});

struct StopTimes {
    QString arrival, departure;  // HH:MM:SS, past 24:00 as the feed gives it
};

struct Conversion {
    std::vector<StopRecord> records;    // one per stop of the trip; the cash fares
    std::vector<StopRecord> icRecords;  // the same with the IC card fares, when the feed has them
    QByteArray tape;                    // the route's announcements file (code page 932, CR LF)
    std::vector<QString> readings;      // per stop: the ja-Hrkt reading, or empty
    std::vector<QString> english;       // per stop: the English name, or empty
    std::vector<StopTimes> times;       // per stop, of the chosen trip
    QString agency;                     // the route's operator
    QString tripId;                     // the trip whose stops were taken
    QStringList warnings;
    QString error;  // names the file, line and column; nothing else is set then
    bool cancelled = false;
};
// The route's stops in the order of `tripId`, or of its trip with the most
// stops when empty; Data(i) of stop j is the fare from stop i for i < j.
Conversion convertRoute(GtfsFeed& feed, const QString& routeId, const QString& tripId = {},
                        const Progress& progress = {});

// "<stop>,<arrival>,<departure>" a line (UTF-8, CR LF): the timetable file.
QByteArray timetableFile(const Conversion& c);
// The readings table ("表記,読み" a line, UTF-8) with the route's stop readings
// added: every line of `existing` (UTF-8 or code page 932) is kept, and a name
// it already reads is not added again. `added` counts the lines added.
QByteArray mergedReadings(const QByteArray& existing, const Conversion& c, int* added = nullptr);

// "<stop>,<English name>" a line (UTF-8, CR LF) for the stops that have one;
// empty when none has.
QByteArray englishNamesFile(const Conversion& c);

// The files one import writes, all or none; each folder must exist.
struct Outputs {
    QString fareFile;       // <stem>.hy3
    QString icFareFile;     // <stem>ic.hy3 beside it when the feed has IC fares (else removed)
    QString operatorFile;   // <stem>op.txt beside it: the operator's name for the ticket
    QString tapeFile;       // <stem>tp.csv, or empty for none
    QString readingsFile;   // readings.csv beside the tape (untouched when no reading is new)
    QString englishFile;    // <stem>en.csv beside the tape: the stops' English names (else removed)
    QString timetableFile;  // <stem>tt.csv beside the tape, or empty for none
};
// The paths for the fare data file `fareFile`, the broadcast data in `tapeFolder`.
Outputs outputsFor(const QString& fareFile, const QString& tapeFolder, bool tape, bool timetable);
// Writes them; false with the message (naming the file) in `error`.
bool write(const Outputs& out, const Conversion& c, QString* error);

}  // namespace Gtfs
