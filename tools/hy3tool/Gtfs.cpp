/*
 * Turns a GTFS feed into fare records and announcement text for one trip of a route, or into a
 * summary of its routes. Each feed member is read through a Table, which finds columns by heading
 * and throws Refused for anything it cannot accept. convert() narrows step by step from route to
 * trip to ordered stops to zones, then looks up a fare for each pair of stops. The two public
 * entry points, listRoutes() and convertRoute(), catch Refused and hand its message back as the
 * result's error, while lesser problems in a conversion become warnings.
 */
#include "Gtfs.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

#include "CsvReader.h"
#include "Hy3Csv.h"
#include "platform/Cp932.h"

namespace Gtfs {

namespace {
// Number of boarding stops whose fares one record takes; convert() fills Data up to this index and
// warns when a trip has more stops.
constexpr int kCells = 60;
// Fares are stored as int16_t, so a larger price would not survive the cast in convert().
constexpr int kMaxFare = 32767;
// TicketNo is an int16_t counting from 1, which limits the number of stops in the same way.
constexpr int kMaxStops = 32767;
constexpr int kPairsNamed = 3;

// Thrown from any depth of the reading code and caught in listRoutes() and convertRoute(). The
// message goes to the user as it stands, so it should name the feed member and, where known, the
// line and column.
struct Refused {
    QString message;
};

// One CSV member of the feed, its columns found by header name in any order.
class Table {
  public:
    Table(GtfsFeed& feed, const QString& name) : name_(name) {
        QString error;
        device_ = feed.member(name, &error);
        if (!device_) {
            throw Refused{error.isEmpty()
                              ? QStringLiteral("%1: the feed has no such file").arg(name)
                              : QStringLiteral("%1: %2").arg(name, error)};
        }
        reader_ = std::make_unique<CsvReader>(*device_, CsvReader::Encoding::Utf8);
        // fail() comes first so that a read or decoding error is reported as itself; the missing
        // header is blamed only when the reader has no error.
        if (!reader_->next(row_)) {
            fail();
            throw Refused{QStringLiteral("%1: line 1: the header line is missing").arg(name)};
        }
        for (QString& h : row_.fields) h = h.trimmed();
        header_ = row_.fields;
    }

    // The column's index; a missing column refuses the feed.
    int column(const QString& heading) const {
        const int c = optional(heading);
        if (c < 0)
            throw Refused{QStringLiteral("%1: line 1: there is no column %2").arg(name_, heading)};
        return c;
    }
    // The column's index, or -1 when the file has none.
    int optional(const QString& heading) const {
        // The -1 can be passed straight to value(), which then gives an empty string, so readers
        // of optional columns need no check of their own.
        return static_cast<int>(header_.indexOf(heading));
    }

    // False means a clean end of the data; a reader error leaves as Refused, so a loop over next()
    // cannot mistake a broken member for a short one.
    bool next() {
        if (reader_->next(row_)) return true;
        fail();
        return false;
    }
    // The trimmed field of the current row; empty for a missing column or a short row.
    QString value(int column) const {
        return column >= 0 && column < row_.fields.size() ? row_.fields[column].trimmed()
                                                          : QString();
    }
    int line() const { return row_.line; }
    [[noreturn]] void refuse(int column, const QString& what) const {
        throw Refused{at(name_, row_.line, column) + what};
    }
    // Columns are counted from 0 in the code and from 1 in messages: index 3 reads "column 4".
    // Static, so that convert() can name a place in a table it has already closed.
    static QString at(const QString& name, int line, int column) {
        return QStringLiteral("%1: line %2, column %3: ").arg(name).arg(line).arg(column + 1);
    }

  private:
    // Returns normally when the reader has no error, so callers must still handle the plain end of
    // the data.
    void fail() const {
        if (!reader_->error().isEmpty())
            throw Refused{name_ + QStringLiteral(": ") + reader_->error()};
    }

    QString name_;
    std::unique_ptr<QIODevice> device_;
    // Declared after device_, and so destroyed before it, because the reader works on that device
    // by reference.
    std::unique_ptr<CsvReader> reader_;
    CsvReader::Row row_;
    QStringList header_;
};

struct Route {
    QString id;
    QString shortName, longName;
};

std::vector<Route> readRoutes(GtfsFeed& feed) {
    Table t(feed, QStringLiteral("routes.txt"));
    const int id = t.column(QStringLiteral("route_id"));
    const int shortName = t.optional(QStringLiteral("route_short_name"));
    const int longName = t.optional(QStringLiteral("route_long_name"));
    std::vector<Route> routes;
    while (t.next()) routes.push_back({t.value(id), t.value(shortName), t.value(longName)});
    return routes;
}

// trip_id → route_id, in trips.txt order.
std::vector<std::pair<QString, QString>> readTrips(GtfsFeed& feed) {
    Table t(feed, QStringLiteral("trips.txt"));
    const int route = t.column(QStringLiteral("route_id"));
    const int trip = t.column(QStringLiteral("trip_id"));
    std::vector<std::pair<QString, QString>> trips;
    while (t.next()) trips.emplace_back(t.value(trip), t.value(route));
    return trips;
}

// The line is kept because an unknown stop_id is noticed only later, in convert(), when the table
// is gone.
struct StopTime {
    int sequence;
    QString stopId;
    int line;
};

// Hands each stop time of a trip that `wanted` accepts to `take`; returns the
// column of stop_id, for messages.
template <typename Wanted, typename Take>
int readStopTimes(GtfsFeed& feed, Wanted wanted, Take take) {
    // Opens the member anew on each call. A conversion without a given trip comes here twice, so
    // the feed must be able to hand out the same member again.
    Table t(feed, QStringLiteral("stop_times.txt"));
    const int trip = t.column(QStringLiteral("trip_id"));
    const int stop = t.column(QStringLiteral("stop_id"));
    const int sequence = t.column(QStringLiteral("stop_sequence"));
    while (t.next()) {
        const QString tripId = t.value(trip);
        // Skipped before the sequence is parsed, so a bad number in a trip nobody asked for does
        // not refuse the feed.
        if (!wanted(tripId)) continue;
        bool ok = false;
        const int seq = t.value(sequence).toInt(&ok);
        if (!ok || seq < 0)
            t.refuse(sequence,
                     QStringLiteral("\"%1\" is not a stop sequence number").arg(t.value(sequence)));
        take(tripId, StopTime{seq, t.value(stop), t.line()});
    }
    return stop;
}

template <typename Wanted>
QHash<QString, int> stopsPerTrip(GtfsFeed& feed, Wanted wanted) {
    // A trip without stop times gets no entry, and value() on the hash then gives 0.
    QHash<QString, int> stops;
    readStopTimes(feed, wanted, [&stops](const QString& trip, StopTime&&) { ++stops[trip]; });
    return stops;
}

struct Stop {
    QString name, zone, parent;
    int line;
};

struct Stops {
    QHash<QString, Stop> byId;
    // Kept for messages. parentColumn is -1 when the heading is absent, but then each parent is
    // empty too and the column is not used.
    int nameColumn = 0, parentColumn = 0;
};

Stops readStops(GtfsFeed& feed) {
    Table t(feed, QStringLiteral("stops.txt"));
    const int id = t.column(QStringLiteral("stop_id"));
    Stops stops;
    stops.nameColumn = t.column(QStringLiteral("stop_name"));
    stops.parentColumn = t.optional(QStringLiteral("parent_station"));
    const int zone = t.optional(QStringLiteral("zone_id"));
    while (t.next()) {
        // The first row with a given stop_id wins; later duplicates are ignored.
        if (!stops.byId.contains(t.value(id)))
            stops.byId.insert(t.value(id), {t.value(stops.nameColumn), t.value(zone),
                                            t.value(stops.parentColumn), t.line()});
    }
    return stops;
}

struct Fare {
    // Wider than a fare record allows: the limit is applied in convert() to the fares the trip
    // really uses, so a price of 40000 elsewhere in the feed does no harm.
    qint64 price = 0;
    int line = 0;  // in fare_attributes.txt
};

struct Fares {
    QHash<QString, Fare> byId;
    int priceColumn = 0;
};

Fares readFareAttributes(GtfsFeed& feed) {
    Table t(feed, QStringLiteral("fare_attributes.txt"));
    const int id = t.column(QStringLiteral("fare_id"));
    Fares fares;
    fares.priceColumn = t.column(QStringLiteral("price"));
    while (t.next()) {
        const QString text = t.value(fares.priceColumn);
        bool ok = false;
        const double price = text.toDouble(&ok);
        // "210.00" passes as 210 and "210.5" is refused because its floor differs. The finite test
        // and the upper bound also keep the later cast to qint64 within range.
        if (!ok || !std::isfinite(price) || price < 0 || price != std::floor(price) || price > 1e12)
            t.refuse(fares.priceColumn,
                     QStringLiteral("\"%1\" is not a price in whole yen").arg(text));
        if (!fares.byId.contains(t.value(id)))
            fares.byId.insert(t.value(id), {static_cast<qint64>(price), t.line()});
    }
    return fares;
}

// The fare rules of one route and the general ones, keyed by route-specific
// or not, origin and destination (empty ones match any zone).
class FareRules {
  public:
    FareRules(GtfsFeed& feed, const QString& routeId, const Fares& fares, QStringList& warnings) {
        Table t(feed, QStringLiteral("fare_rules.txt"));
        const int id = t.column(QStringLiteral("fare_id"));
        const int route = t.optional(QStringLiteral("route_id"));
        const int origin = t.optional(QStringLiteral("origin_id"));
        const int destination = t.optional(QStringLiteral("destination_id"));
        const int contains = t.optional(QStringLiteral("contains_id"));
        int containsRules = 0;
        while (t.next()) {
            const QString ruleRoute = t.value(route);
            // Rules of other routes are dropped before anything else is checked, so an unknown
            // fare_id in one of them does not stop this conversion.
            if (!ruleRoute.isEmpty() && ruleRoute != routeId) continue;
            // Left out and counted, not applied without the condition, which would give the fare
            // to trips that do not meet it.
            if (!t.value(contains).isEmpty()) {
                ++containsRules;
                continue;
            }
            const auto fare = fares.byId.constFind(t.value(id));
            if (fare == fares.byId.cend())
                t.refuse(id, QStringLiteral("fare_id \"%1\" is not in fare_attributes.txt")
                                 .arg(t.value(id)));
            const QString k = key(!ruleRoute.isEmpty(), t.value(origin), t.value(destination));
            // The first rule for a key wins. The Fare is copied, so the table does not depend on
            // the Fares object afterwards.
            if (!rules_.contains(k)) rules_.insert(k, *fare);
        }
        if (containsRules > 0)
            warnings << QStringLiteral(
                            "fare_rules.txt: %1 rule(s) with contains_id are not supported "
                            "and were left out")
                            .arg(containsRules);
    }

    // This route's rule before a general one, and within each an exact zone
    // pair before one that leaves origin or destination open.
    const Fare* find(const QString& from, const QString& to) const {
        // Up to eight lookups, in order of precedence: a rule of this route that names just the
        // origin beats a general rule with the exact pair. A stop without a zone passes an empty
        // string and so matches only rules that leave that side open. The pointer returned refers
        // into rules_.
        for (bool specific : {true, false}) {
            for (const auto& [o, d] : {std::pair{from, to}, std::pair{from, QString()},
                                       std::pair{QString(), to}, std::pair{QString(), QString()}}) {
                const auto it = rules_.constFind(key(specific, o, d));
                if (it != rules_.cend()) return &*it;
            }
        }
        return nullptr;
    }

  private:
    static QString key(bool specific, const QString& origin, const QString& destination) {
        // The separator keeps the parts apart: without it, origin 1 with destination 23 and origin
        // 12 with destination 3 would give the same key.
        return (specific ? QStringLiteral("R") : QStringLiteral("G")) + QChar(0x1F) + origin +
               QChar(0x1F) + destination;
    }
    QHash<QString, Fare> rules_;
};

// A tape line's text field: quoted when it holds a comma or outer blanks; the
// reader has no escape for a double quote, so none is written.
QString tapeField(QString text) {
    text.remove('"');
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace('\r', ' ').replace('\n', ' ');
    // Only the ASCII comma calls for quotes; the 、 in the announcements does not. Line breaks have
    // already become blanks, so a field stays on one line.
    if (text.contains(',') || text != text.trimmed()) return '"' + text + '"';
    return text;
}

QByteArray tapeFile(const std::vector<StopRecord>& records) {
    QString out;
    // Starts at the second record, since the first stop is not announced. Three stops give two
    // lines, 次は、 for the second and 終点、 for the third; a single stop gives an empty tape.
    for (size_t j = 1; j < records.size(); ++j) {
        const QString words =
            (j + 1 == records.size() ? QStringLiteral("終点、") : QStringLiteral("次は、")) +
            records[j].StopName + QStringLiteral("です。");
        out += tapeField(words) + QStringLiteral(",1,0\r\n");
    }
    return Cp932::encode(out);
}

Conversion convert(GtfsFeed& feed, const QString& routeId, const QString& tripId) {
    Conversion result;
    const std::vector<Route> routes = readRoutes(feed);
    if (std::none_of(routes.begin(), routes.end(), [&](const Route& r) { return r.id == routeId; }))
        throw Refused{QStringLiteral("routes.txt: there is no route \"%1\"").arg(routeId)};

    std::vector<QString> trips;  // of this route, in trips.txt order
    for (const auto& [trip, route] : readTrips(feed)) {
        // A requested trip found under another route is refused here, with both routes named,
        // before the plainer "there is no trip" below can apply.
        if (route == routeId)
            trips.push_back(trip);
        else if (trip == tripId)
            throw Refused{
                QStringLiteral("trips.txt: trip \"%1\" belongs to route \"%2\", not \"%3\"")
                    .arg(tripId, route, routeId)};
    }
    if (!tripId.isEmpty() && std::find(trips.begin(), trips.end(), tripId) == trips.end())
        throw Refused{QStringLiteral("trips.txt: there is no trip \"%1\"").arg(tripId)};
    if (trips.empty())
        throw Refused{QStringLiteral("trips.txt: route \"%1\" has no trips").arg(routeId)};

    // Counted in a first pass, so that only the chosen trip's stops are kept.
    QString chosen = tripId;
    // With no trip given, the one with the most stop times stands for the route. The strict
    // comparison keeps the earlier trip on a tie: counts of 12, 18 and 18 choose the second.
    if (chosen.isEmpty()) {
        const QSet<QString> ofRoute(trips.begin(), trips.end());
        const QHash<QString, int> stopsOfTrip =
            stopsPerTrip(feed, [&ofRoute](const QString& trip) { return ofRoute.contains(trip); });
        int most = 0;
        for (const QString& trip : trips) {
            if (stopsOfTrip.value(trip) > most) {
                most = stopsOfTrip.value(trip);
                chosen = trip;
            }
        }
        // No trip of the route has stop times; taking the first lets the empty check below refuse
        // it by name.
        if (chosen.isEmpty()) chosen = trips.front();
    }
    std::vector<StopTime> order;
    const int stopIdColumn = readStopTimes(
        feed, [&chosen](const QString& trip) { return trip == chosen; },
        [&order](const QString&, StopTime&& st) { order.push_back(std::move(st)); });
    // Rows may come in any order and the numbers may have gaps: 20, 5, 10 becomes 5, 10, 20, and
    // from here on just the position counts. Stable, so equal numbers keep their file order.
    std::stable_sort(order.begin(), order.end(),
                     [](const StopTime& a, const StopTime& b) { return a.sequence < b.sequence; });
    if (order.empty())
        throw Refused{QStringLiteral("stop_times.txt: trip \"%1\" has no stops").arg(chosen)};
    if (order.size() > static_cast<size_t>(kMaxStops))
        throw Refused{
            QStringLiteral(
                "stop_times.txt: trip \"%1\" has %2 stops; a fare data file holds at most %3")
                .arg(chosen)
                .arg(order.size())
                .arg(kMaxStops)};

    const Stops stops = readStops(feed);
    // Points into stops.byId, which is const and lives to the end of the function. Runs parallel
    // to zones: index k in both is the trip's stop k + 1, and a stop served twice appears twice.
    std::vector<const Stop*> tripStops;
    std::vector<QString> zones;
    for (const StopTime& st : order) {
        const auto stop = stops.byId.constFind(st.stopId);
        if (stop == stops.byId.cend())
            throw Refused{Table::at(QStringLiteral("stop_times.txt"), st.line, stopIdColumn) +
                          QStringLiteral("stop_id \"%1\" is not in stops.txt").arg(st.stopId)};
        QString zone = stop->zone;
        // The stop's own zone comes first, and the parent station is asked only when that is
        // empty. The search goes one level up; if the parent has no zone either, the zone stays
        // empty and only open rules can match.
        if (zone.isEmpty() && !stop->parent.isEmpty()) {
            const auto parent = stops.byId.constFind(stop->parent);
            if (parent == stops.byId.cend())
                throw Refused{
                    Table::at(QStringLiteral("stops.txt"), stop->line, stops.parentColumn) +
                    QStringLiteral("parent_station \"%1\" is not in stops.txt").arg(stop->parent)};
            zone = parent->zone;
        }
        const QString problem = Hy3Csv::nameProblem(stop->name);
        if (!problem.isEmpty())
            throw Refused{Table::at(QStringLiteral("stops.txt"), stop->line, stops.nameColumn) +
                          QStringLiteral("stop \"%1\": ").arg(st.stopId) + problem};
        tripStops.push_back(&*stop);
        zones.push_back(zone);
    }

    const Fares fares = readFareAttributes(feed);
    const FareRules rules(feed, routeId, fares, result.warnings);

    const int n = static_cast<int>(tripStops.size());
    result.records.resize(tripStops.size());
    QStringList missing;
    int missingCount = 0;
    for (int j = 1; j <= n; ++j) {
        StopRecord& r = result.records[static_cast<size_t>(j - 1)];
        // As the file will hold it (look-alikes such as 〜 → ～ applied).
        r.StopName = Cp932::decode(Cp932::encode(tripStops[static_cast<size_t>(j - 1)]->name));
        r.TicketNo = static_cast<int16_t>(j);
        // Record j takes the fares for getting off at stop j, with Data[i - 1] for boarding at
        // stop i. Three stops fill a triangle: nothing in record 1, one cell in record 2, two in
        // record 3. The bound keeps the index inside the first 60 cells.
        for (int i = 1; i < j && i <= kCells; ++i) {
            const Fare* fare =
                rules.find(zones[static_cast<size_t>(i - 1)], zones[static_cast<size_t>(j - 1)]);
            if (!fare) {
                // All missing pairs are counted, but only the first three are named: five missing
                // give three names and ", …". The boarding stop's record already has its name
                // because i is less than j.
                if (++missingCount <= kPairsNamed)
                    missing << QStringLiteral("%1 → %2").arg(
                        result.records[static_cast<size_t>(i - 1)].StopName, r.StopName);
                continue;
            }
            // Must come before the cast below, which would otherwise store a different number.
            if (fare->price > kMaxFare)
                throw Refused{
                    Table::at(QStringLiteral("fare_attributes.txt"), fare->line,
                              fares.priceColumn) +
                    QStringLiteral("price %1 is more than %2, the most a fare data file holds")
                        .arg(fare->price)
                        .arg(kMaxFare)};
            r.Data[static_cast<size_t>(i - 1)] = static_cast<int16_t>(fare->price);
        }
    }
    if (missingCount > 0)
        result.warnings << QStringLiteral(
                               "%1 stop pair(s) have no fare rule and were written as 0: %2%3")
                               .arg(missingCount)
                               .arg(missing.join(QStringLiteral(", ")))
                               .arg(missingCount > kPairsNamed ? QStringLiteral(", …") : QString());
    // Records past the 60th are still written, with fares from the first 60 boarding stops, so
    // this is a warning and not a refusal.
    if (n > kCells)
        result.warnings << QStringLiteral(
                               "%1 stops: tickets 61 to %1 have no cell on the board (it has %2)")
                               .arg(n)
                               .arg(kCells);
    result.warnings << Hy3Csv::settingWarnings(result.records.size());
    result.tape = tapeFile(result.records);
    return result;
}

}  // namespace

Listing listRoutes(GtfsFeed& feed) {
    Listing listing;
    try {
        const std::vector<Route> routes = readRoutes(feed);
        QHash<QString, size_t> routeIndex;
        for (size_t k = 0; k < routes.size(); ++k) {
            routeIndex.insert(routes[k].id, k);
            listing.routes.push_back({routes[k].id, routes[k].shortName, routes[k].longName});
        }
        QHash<QString, size_t> tripRoute;
        for (const auto& [trip, route] : readTrips(feed)) {
            const auto it = routeIndex.constFind(route);
            // Trips of a route not in routes.txt are passed over here; a listing does not refuse
            // the feed for them.
            if (it == routeIndex.cend()) continue;
            ++listing.routes[*it].trips;
            tripRoute.insert(trip, *it);
        }
        // Stop times are counted for the listed trips alone, so tripRoute has an entry for each
        // key met in the loop below.
        const QHash<QString, int> stopsOfTrip = stopsPerTrip(
            feed, [&tripRoute](const QString& trip) { return tripRoute.contains(trip); });
        for (auto it = stopsOfTrip.cbegin(); it != stopsOfTrip.cend(); ++it) {
            RouteSummary& r = listing.routes[tripRoute.value(it.key())];
            r.longestTrip = std::max(r.longestTrip, *it);
        }
    } catch (const Refused& refused) {
        // The refusal may come after routes were already added; clearing them leaves either a full
        // list or an error, not a half-counted mixture.
        listing.routes.clear();
        listing.error = refused.message;
    }
    return listing;
}

// Tab-separated with a heading line; the stops column holds the stop count of the route's longest
// trip.
QString listingText(const std::vector<RouteSummary>& routes) {
    QString out = QStringLiteral("route_id\tshort_name\tlong_name\ttrips\tstops\n");
    for (const RouteSummary& r : routes)
        out += QStringList{r.id, r.shortName, r.longName, QString::number(r.trips),
                           QString::number(r.longestTrip)}
                   .join('\t') +
               '\n';
    return out;
}

Conversion convertRoute(GtfsFeed& feed, const QString& routeId, const QString& tripId) {
    try {
        return convert(feed, routeId, tripId);
    } catch (const Refused& refused) {
        // A fresh Conversion, so a failed run carries the error and none of the records or
        // warnings gathered before it.
        Conversion failed;
        failed.error = refused.message;
        return failed;
    }
}

}  // namespace Gtfs
