#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "GtfsFeed.h"
#include "route/core/StopRecord.h"

// Fare data files and announcements made from an operator's published GTFS-JP
// feed (stops, routes, trips, stop_times, fare_attributes, fare_rules).
namespace Gtfs {

struct RouteSummary {
    QString id, shortName, longName;
    int trips = 0;
    int longestTrip = 0;  // stops of the route's longest trip
};

struct Listing {
    std::vector<RouteSummary> routes;  // in routes.txt order
    QString error;                     // names the file, line and column
};
Listing listRoutes(GtfsFeed& feed);
// One line per route: id, short name, long name, trips, stops (tab-separated).
QString listingText(const std::vector<RouteSummary>& routes);

struct Conversion {
    std::vector<StopRecord> records;  // one per stop of the trip
    QByteArray tape;                  // the route's announcements file (code page 932, CR LF)
    QStringList warnings;
    QString error;  // names the file, line and column; nothing else is set then
};
// The route's stops in the order of `tripId`, or of its trip with the most
// stops when empty; Data(i) of stop j is the fare from stop i for i < j.
Conversion convertRoute(GtfsFeed& feed, const QString& routeId, const QString& tripId = {});

}  // namespace Gtfs
