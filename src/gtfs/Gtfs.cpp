/*
 * Turns a GTFS feed into a list of routes, a list of one route's trips, or the fare records,
 * times, tape and names made from one trip, and writes those results to disk. The jobs stream
 * their tables through Table, which reports bytes read to a shared Work and refuses bad input by
 * throwing Refused; listRoutes, listTrips and convertRoute catch it and hand back its message.
 * Conversion goes from route to trip to stop times to stops and then to fares, because the ids
 * found in one table decide which rows of the next are kept. The chosen paths come from
 * outputsFor, and write takes them together with a finished Conversion.
 */
#include "Gtfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "CsvReader.h"
#include "Hy3Csv.h"
#include "ToolText.h"
#include "core/FareFile.h"
#include "platform/Cp932.h"
#include "platform/FileHelpers.h"
#include "platform/FileReplacer.h"
#include "platform/FileText.h"

namespace Gtfs {

namespace {
using ToolText::say;

// Fares are filled in from at most this many boarding stops: stop 62 gets them from stops 1 to 60,
// and none from stop 61.
constexpr int kCells = 60;
// The largest int16_t, the type fareValue casts a price to.
constexpr int kMaxFare = 32767;
// Also the largest int16_t, as a stop's position in the trip becomes its ticket number.
constexpr int kMaxStops = 32767;
// Stop pairs without a fare that the warning names; those beyond are only counted.
constexpr int kPairsNamed = 3;
// No row of a real feed comes near this; a row of a damaged one stops here
// however its quotes and line breaks fall.
constexpr qsizetype kRowCap = 1024 * 1024;
// The rows a job keeps of one table (the trips of a listing, the stops of a
// trip): ten times the largest real feed, a bound on memory for any other.
constexpr qsizetype kMaxKept = 2'000'000;
// Rows between two progress reports of a table, so that the callback is not run for each row.
constexpr int kRowsPerProgress = 8192;

// Thrown from any depth of a job and caught by the public functions, which copy both members into
// their result. It does not derive from std::exception, so a handler for that type would not catch
// it.
struct Refused {
    QString message;
    bool cancelled = false;
};

// The share done of a job, by the bytes of the members it reads (a member
// read twice counted twice).
class Work {
  public:
    // Adds up the sizes of the members the job will read. A job that reads a table twice must list
    // it twice, or its share runs ahead; without a callback no member is opened here.
    Work(GtfsFeed& feed, const Progress& progress, const QStringList& members)
        : progress_(progress) {
        if (!progress_) return;
        for (const QString& name : members) {
            // An absent member simply adds nothing to the total. Whether that refuses the feed is
            // decided by the Table that reads it later.
            QString ignored;
            const std::unique_ptr<QIODevice> device = feed.member(name, &ignored);
            if (device) total_ += std::max<qint64>(device->size(), 0);
        }
        // At least 1, as at() divides by it even when each member is empty or absent.
        total_ = std::max<qint64>(total_, 1);
        at(0);
    }
    // Takes the bytes read of the current member only; those of the members before it are in
    // done_. A callback that returns false cancels the job by an exception, so the readers need no
    // checks of their own.
    void at(qint64 bytesOfMember) {
        if (!progress_) return;
        // With 300 bytes done, 100 of this member and a total of 800, this gives 400 * 100 / 800 =
        // 50. The clamp holds the figure to 0 to 100 when the bytes read and the sizes do not
        // agree.
        const qint64 percent = std::clamp<qint64>((done_ + bytesOfMember) * 100 / total_, 0, 100);
        if (!progress_(static_cast<int>(percent)))
            throw Refused{say("cancelled", "取り消しました"), true};
    }
    // Called at the end of each table that has a Work. It reports as well, so a table of fewer
    // than 8192 rows still moves the figure and still notices a cancel.
    void finished(qint64 bytesOfMember) {
        done_ += bytesOfMember;
        at(0);
    }

  private:
    // May be empty; then at() does nothing and total_ stays 0, unused.
    Progress progress_;
    qint64 total_ = 0, done_ = 0;
};

// One CSV member of the feed, its columns found by header name in any order.
// Only the columns asked for are kept.
class Table {
  public:
    // Optional accepts only a member that is absent without an error text; one that gives an error
    // is refused in both cases.
    enum class Need { Required, Optional };

    // Opens the member and reads its header line, so the columns can be looked up at once. The
    // work may be null for a reading that is not to count as progress.
    Table(GtfsFeed& feed, const QString& name, Work* work, Need need = Need::Required)
        : name_(name), work_(work) {
        QString error;
        device_ = feed.member(name, &error);
        // An absent optional table leaves reader_ null: next() then gives no rows, but column()
        // would still refuse, so callers test present() first. An error that already starts with
        // the member's name is not given the name twice.
        if (!device_) {
            if (error.isEmpty() && need == Need::Optional) return;
            throw Refused{error.isEmpty() ? say("%1: the feed has no such file",
                                                "%1: フィードにこのファイルがありません")
                                                .arg(name)
                          : error.startsWith(name) ? error
                                                   : QStringLiteral("%1: %2").arg(name, error)};
        }
        reader_ = std::make_unique<CsvReader>(*device_, CsvReader::Encoding::Utf8);
        reader_->setRowCap(kRowCap);
        // False means a failure or an empty table. fail() throws for the first, so what follows it
        // is reached only for the second.
        if (!reader_->next(row_)) {
            fail();
            throw Refused{
                say("%1: line 1: the header line is missing", "%1: 1 行目: 見出し行がありません")
                    .arg(name)};
        }
        // Headings are trimmed so that a blank after a comma does not hide a column from the
        // lookup by name.
        for (QString& h : row_.fields) h = h.trimmed();
        header_ = row_.fields;
        // No column is kept until optional() marks it.
        kept_.fill(false, header_.size());
    }

    // False only for an optional table that the feed does not have.
    bool present() const { return reader_ != nullptr; }
    // Tests for a heading without marking it: unless column() or optional() is also called, its
    // fields come back empty.
    bool has(const QString& heading) const { return header_.contains(heading); }

    // The column's index; a missing column refuses the feed.
    int column(const QString& heading) {
        const int c = optional(heading);
        if (c < 0)
            throw Refused{say("%1: line 1: there is no column %2", "%1: 1 行目: 列 %2 がありません")
                              .arg(name_, heading)};
        return c;
    }
    // The column's index, or -1 when the file has none.
    int optional(const QString& heading) {
        // Marks the column as kept, which must happen before the first next(), when the marks go
        // to the reader. The first of two equal headings is taken, and the -1 of a missing one can
        // be passed to value(), which then gives an empty text.
        const int c = static_cast<int>(header_.indexOf(heading));
        if (c >= 0) kept_[c] = true;
        return c;
    }

    // Moves to the next data row. The first call fixes the kept columns; a false return means the
    // table ended cleanly, since a reader failure throws instead. Loops stop at the first false,
    // as each end adds the member's bytes to the work.
    bool next() {
        if (!reader_) return false;
        if (!started_) {
            started_ = true;
            reader_->keepColumns(kept_);
        }
        if (reader_->next(row_)) {
            // Rows are counted only with a Work; rows 8192, 16384 and so on report the bytes taken
            // so far.
            if (work_ && ++rows_ % kRowsPerProgress == 0) work_->at(reader_->bytesRead());
            return true;
        }
        // Must come before the bytes are booked as finished, so that a damaged table ends the job
        // with its own message.
        fail();
        if (work_) work_->finished(reader_->bytesRead());
        return false;
    }
    // The trimmed field of the current row; empty for a missing column or a short row.
    QString value(int column) const {
        // Covers three cases in one test: column -1, a row with fewer fields than the header, and
        // an ordinary field.
        return column >= 0 && column < row_.fields.size() ? row_.fields[column].trimmed()
                                                          : QString();
    }
    int line() const { return row_.line; }
    // Refuses the feed at the current row. The column is the zero-based index that column() gave.
    [[noreturn]] void refuse(int column, const QString& what) const {
        throw Refused{at(name_, row_.line, column) + what};
    }
    // Refuses a table that would make the job keep too many rows.
    void keeping(size_t count) const {
        // Callers pass the number of rows already held, before they add the current one, so the
        // row that finds more than the limit in store is the one named.
        if (count > static_cast<size_t>(kMaxKept))
            throw Refused{say("%1: line %2: more than %3 rows to keep; the feed is not read",
                              "%1: %2 行目: 保持する行が %3 を超えるため読み込みません")
                              .arg(name_)
                              .arg(row_.line)
                              .arg(kMaxKept)};
    }
    // Static, so that an error found after a table was closed can still name its place from a
    // stored line and column. Index 0 is shown as column 1.
    static QString at(const QString& name, int line, int column) {
        return say("%1: line %2, column %3: ", "%1: %2 行目 %3 列目: ")
            .arg(name)
            .arg(line)
            .arg(column + 1);
    }

  private:
    // Throws when the reader stopped on an error and returns quietly when it just reached the end.
    void fail() const {
        if (!reader_->error().isEmpty())
            throw Refused{name_ + QStringLiteral(": ") + reader_->error()};
    }

    QString name_;
    // Not owned; it has to outlive the table.
    Work* work_;
    // Declared before reader_, which holds a reference to the device: members are destroyed in
    // reverse order, so the reader goes first.
    std::unique_ptr<QIODevice> device_;
    std::unique_ptr<CsvReader> reader_;
    CsvReader::Row row_;
    QStringList header_;
    // One flag for each heading in header_, by the same index.
    QList<bool> kept_;
    bool started_ = false;
    qint64 rows_ = 0;
};

// Each name serves both to open the member and to start the messages about it.
const QString kRoutes = QStringLiteral("routes.txt"), kRoutesJp = QStringLiteral("routes_jp.txt"),
              kAgency = QStringLiteral("agency.txt"), kTrips = QStringLiteral("trips.txt"),
              kStopTimes = QStringLiteral("stop_times.txt"), kStops = QStringLiteral("stops.txt"),
              kFareAttributes = QStringLiteral("fare_attributes.txt"),
              kFareRules = QStringLiteral("fare_rules.txt"),
              kLegRules = QStringLiteral("fare_leg_rules.txt"),
              kProducts = QStringLiteral("fare_products.txt"),
              kMedia = QStringLiteral("fare_media.txt"),
              kStopAreas = QStringLiteral("stop_areas.txt"),
              kRouteNetworks = QStringLiteral("route_networks.txt"),
              kTranslations = QStringLiteral("translations.txt");

// --- routes and operators ---------------------------------------------------

struct Route {
    // Fields whose column is missing are empty; only route_id is required.
    QString id, shortName, longName, agencyId, networkId;
};

// Keeps every row in file order, including rows that repeat a route_id; convert() then takes the
// first that matches.
std::vector<Route> readRoutes(GtfsFeed& feed, Work* work) {
    Table t(feed, kRoutes, work);
    const int id = t.column(QStringLiteral("route_id"));
    const int shortName = t.optional(QStringLiteral("route_short_name"));
    const int longName = t.optional(QStringLiteral("route_long_name"));
    const int agency = t.optional(QStringLiteral("agency_id"));
    const int network = t.optional(QStringLiteral("network_id"));
    std::vector<Route> routes;
    while (t.next()) {
        t.keeping(routes.size());
        routes.push_back({t.value(id), t.value(shortName), t.value(longName), t.value(agency),
                          t.value(network)});
    }
    return routes;
}

// The long names routes_jp.txt gives: origin～destination (via).
void addJapaneseNames(GtfsFeed& feed, Work* work, std::vector<Route>& routes) {
    Table t(feed, kRoutesJp, work, Table::Need::Optional);
    // Has to come before column(), which would refuse an absent table for lacking its heading.
    if (!t.present()) return;
    QHash<QString, size_t> index;
    for (size_t k = 0; k < routes.size(); ++k) index.insert(routes[k].id, k);
    const int id = t.column(QStringLiteral("route_id"));
    const int origin = t.optional(QStringLiteral("origin_stop"));
    const int via = t.optional(QStringLiteral("via_stop"));
    const int destination = t.optional(QStringLiteral("destination_stop"));
    while (t.next()) {
        const auto it = index.constFind(t.value(id));
        // A long name from routes.txt stands. The test also makes the first row that gives a route
        // a name win, since later rows find the name filled.
        if (it == index.cend() || !routes[*it].longName.isEmpty()) continue;
        // Origin A, destination B and via C give A～B（C経由）.
        QString name = QStringList{t.value(origin), t.value(destination)}.join(u'～');
        // With one end missing the join would leave a loose ～, so the ends are put together
        // without it: A alone gives A, and neither gives an empty text.
        if (t.value(origin).isEmpty() || t.value(destination).isEmpty())
            name = t.value(origin) + t.value(destination);
        if (!t.value(via).isEmpty()) name += QStringLiteral("（%1経由）").arg(t.value(via));
        routes[*it].longName = name;
    }
}

// agency_id → agency_name ("" for a feed of one operator without ids).
QHash<QString, QString> readAgencies(GtfsFeed& feed, Work* work) {
    // Without an agency_id column each row has the empty id, so only the first row's name is kept.
    // An absent agency.txt gives an empty map, and routes then have no operator name.
    QHash<QString, QString> names;
    Table t(feed, kAgency, work, Table::Need::Optional);
    if (!t.present()) return names;
    const int id = t.optional(QStringLiteral("agency_id"));
    const int name = t.optional(QStringLiteral("agency_name"));
    while (t.next()) {
        t.keeping(static_cast<size_t>(names.size()));
        if (!names.contains(t.value(id))) names.insert(t.value(id), t.value(name));
    }
    return names;
}

// Looks for the route's own agency_id first. A route without one gets the name only if the feed
// has a single operator; with two, or with an id that agency.txt lacks, the answer is empty.
QString agencyOf(const QHash<QString, QString>& agencies, const Route& route) {
    if (const auto it = agencies.constFind(route.agencyId); it != agencies.cend()) return *it;
    return route.agencyId.isEmpty() && agencies.size() == 1 ? *agencies.cbegin() : QString();
}

// --- trips and stop times ----------------------------------------------------

struct Trip {
    QString id, route, headsign;
    // Stays -1 when direction_id is missing or not a number; listTrips then sorts the trip before
    // directions 0 and 1.
    int direction = -1;
};

// The trips `wanted` accepts (by route id), in trips.txt order.
template <typename Wanted>
std::vector<Trip> readTrips(GtfsFeed& feed, Work* work, Wanted wanted) {
    // The predicate sees the row before its direction is parsed, and may do work of its own:
    // listRoutes counts trips in it and accepts none. Only accepted rows count towards the limit
    // on kept rows.
    Table t(feed, kTrips, work);
    const int route = t.column(QStringLiteral("route_id"));
    const int trip = t.column(QStringLiteral("trip_id"));
    const int headsign = t.optional(QStringLiteral("trip_headsign"));
    const int direction = t.optional(QStringLiteral("direction_id"));
    std::vector<Trip> trips;
    while (t.next()) {
        Trip row{t.value(trip), t.value(route), t.value(headsign), -1};
        if (!wanted(row)) continue;
        t.keeping(trips.size());
        bool ok = false;
        const int d = t.value(direction).toInt(&ok);
        row.direction = ok ? d : -1;
        trips.push_back(std::move(row));
    }
    return trips;
}

// One row as the table gives it: the times are still unchecked text, and the line is kept so that
// later steps can name the row in a refusal.
struct StopTime {
    int sequence;
    QString stopId;
    int line;
    QString arrival, departure;
};

// Hands each stop time of a trip that `wanted` accepts to `take`; returns the
// columns of stop_id and of the times, for messages.
struct StopTimeColumns {
    // Zero-based indexes for Table::at. The two time columns are -1 when they were not asked for
    // or the table lacks them.
    int stop, arrival, departure;
};
template <typename Wanted, typename Take>
StopTimeColumns readStopTimes(GtfsFeed& feed, Work* work, Wanted wanted, Take take,
                              bool withTimes) {
    // Passes rows on in file order, which need not be the order of the stops, so callers sort or
    // compare by sequence. Nothing is stored here: a count over a very large table costs only what
    // the callback keeps.
    Table t(feed, kStopTimes, work);
    const int trip = t.column(QStringLiteral("trip_id"));
    const int stop = t.column(QStringLiteral("stop_id"));
    const int sequence = t.column(QStringLiteral("stop_sequence"));
    // Times that are not asked for are not marked as kept, so the reader leaves those fields
    // empty.
    const int arrival = withTimes ? t.optional(QStringLiteral("arrival_time")) : -1;
    const int departure = withTimes ? t.optional(QStringLiteral("departure_time")) : -1;
    while (t.next()) {
        const QString tripId = t.value(trip);
        // Rows of other trips are passed over before any check, so a bad number in one of them
        // does not refuse the feed.
        if (!wanted(tripId)) continue;
        bool ok = false;
        const int seq = t.value(sequence).toInt(&ok);
        if (!ok || seq < 0)
            t.refuse(sequence, say("\"%1\" is not a stop sequence number",
                                   "「%1」は停車順（stop_sequence）の数ではありません")
                                   .arg(t.value(sequence)));
        take(tripId, StopTime{seq, t.value(stop), t.line(), t.value(arrival), t.value(departure)});
    }
    return {stop, arrival, departure};
}

// Seconds after midnight of "H:MM:SS" (hours past 24 allowed), or -1.
int secondsOf(const QString& time) {
    // For example 25:10:00 gives 25 * 3600 + 10 * 60 = 90600. Hours may have one digit, as in
    // 7:05:00, but minutes and seconds need two, so 7:5:00 gives -1.
    const QStringList parts = time.split(':');
    if (parts.size() != 3) return -1;
    bool okH = false, okM = false, okS = false;
    const int h = parts[0].toInt(&okH), m = parts[1].toInt(&okM), s = parts[2].toInt(&okS);
    if (!okH || !okM || !okS || parts[1].size() != 2 || parts[2].size() != 2 || h < 0 || h > 99 ||
        m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    return h * 3600 + m * 60 + s;
}

// The reverse of secondsOf, for values from 0 up. Hours do not wrap at 24, so 90600 gives
// 25:10:00, and the padding to two digits makes the texts sort in time order.
QString timeText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

// --- stops --------------------------------------------------------------------

struct Stop {
    // The parent is the stop_id of the station, empty for a stop without one.
    QString name, zone, parent;
    int line = 0;
};

// The column indexes are kept beside the rows because errors about names and stations are found
// after the table is closed.
struct Stops {
    QHash<QString, Stop> byId;
    int nameColumn = 0, parentColumn = 0;
};

// The stops of `wanted` ids, and then the stations they belong to.
Stops readStops(GtfsFeed& feed, Work* work, const QSet<QString>& wanted) {
    // Reads stops.txt twice when needed, because a station's row may stand before the rows of its
    // stops, at a time when nobody knows it is wanted. An id that is not found is simply absent
    // from the result; the caller decides whether that matters.
    Stops stops;
    QSet<QString> parents;
    for (int pass = 0; pass < 2; ++pass) {
        const QSet<QString>& ids = pass == 0 ? wanted : parents;
        // Ends the work when no station is left to fetch. With no wanted ids at all the table is
        // not even opened.
        if (ids.isEmpty()) break;
        // The second pass reports no progress, as the jobs list stops.txt once.
        Table t(feed, kStops, pass == 0 ? work : nullptr);
        const int id = t.column(QStringLiteral("stop_id"));
        stops.nameColumn = t.column(QStringLiteral("stop_name"));
        stops.parentColumn = t.optional(QStringLiteral("parent_station"));
        const int zone = t.optional(QStringLiteral("zone_id"));
        while (t.next()) {
            const QString stopId = t.value(id);
            // The first row of an id wins.
            if (!ids.contains(stopId) || stops.byId.contains(stopId)) continue;
            const Stop stop{t.value(stops.nameColumn), t.value(zone), t.value(stops.parentColumn),
                            t.line()};
            stops.byId.insert(stopId, stop);
            // Only the first pass collects parents, so a station's own parent is not followed. One
            // that is itself in the wanted set is read in this pass already.
            if (pass == 0 && !stop.parent.isEmpty() && !wanted.contains(stop.parent))
                parents.insert(stop.parent);
        }
    }
    return stops;
}

// --- fares: fare_attributes and fare_rules -----------------------------------

struct Fare {
    // The place of the price travels with it, so that fareValue can name the row when the price
    // turns out too high.
    qint64 price = 0;
    int line = 0;    // where the price was given
    QString file;    // fare_attributes.txt or fare_products.txt
    int column = 0;  // of the price
};

// A price in whole yen: a decimal text with no fraction.
std::optional<qint64> wholeYen(const QString& text) {
    // Accepts 210 and 210.00, both as 210, and gives nothing for 210.5, -10 or text. The bound of
    // 1e12 keeps the value where a double holds whole numbers exactly and the cast stays in range;
    // the much lower limit of the fare file is checked later.
    bool ok = false;
    const double price = text.toDouble(&ok);
    if (!ok || !std::isfinite(price) || price < 0 || price != std::floor(price) || price > 1e12)
        return std::nullopt;
    return static_cast<qint64>(price);
}

QString notWholeYen(const QString& text) {
    return say("\"%1\" is not a price in whole yen", "「%1」は円単位の運賃ではありません")
        .arg(text);
}

// The fare rules of one route and the general ones between the trip's zones,
// keyed by route-specific or not, origin and destination (an empty one
// matches any zone).
class FareRules {
  public:
    // Reads the rules first and the prices after, so that only prices some kept rule names are
    // stored. Once it returns, each fare_id in rules_ has its entry in fares_, which find() relies
    // on.
    FareRules(GtfsFeed& feed, Work* work, const QString& routeId, const QSet<QString>& zones,
              QStringList& warnings) {
        QHash<QString, int> referenced;  // fare_id → first line of a rule naming it
        int fareIdColumn = 0;
        {
            // The inner block closes the rules table before the prices are opened.
            Table t(feed, kFareRules, work);
            fareIdColumn = t.column(QStringLiteral("fare_id"));
            const int route = t.optional(QStringLiteral("route_id"));
            const int origin = t.optional(QStringLiteral("origin_id"));
            const int destination = t.optional(QStringLiteral("destination_id"));
            const int contains = t.optional(QStringLiteral("contains_id"));
            int containsRules = 0;
            while (t.next()) {
                const QString ruleRoute = t.value(route);
                // A rule without a route is a general one and stays; so does every rule when the
                // table has no route_id column.
                if (!ruleRoute.isEmpty() && ruleRoute != routeId) continue;
                const QString o = t.value(origin), d = t.value(destination);
                // A rule naming a zone that the trip does not touch can match none of its stop
                // pairs.
                if ((!o.isEmpty() && !zones.contains(o)) || (!d.isEmpty() && !zones.contains(d)))
                    continue;
                // Counted after the route and zone tests, so the warning speaks only of rules that
                // could have concerned this trip. Their fare_id is not recorded and need not
                // exist.
                if (!t.value(contains).isEmpty()) {
                    ++containsRules;
                    continue;
                }
                const QString fareId = t.value(fareIdColumn);
                // Keeps the first line for the message below. A rule whose key is already taken
                // still records its fare_id, so that fare has to exist too.
                if (!referenced.contains(fareId)) referenced.insert(fareId, t.line());
                t.keeping(static_cast<size_t>(rules_.size()));
                const QString k = key(!ruleRoute.isEmpty(), o, d);
                // Of two rules with the same route kind and zones, the first in the table wins.
                if (!rules_.contains(k)) rules_.insert(k, fareId);
            }
            if (containsRules > 0)
                warnings << say("fare_rules.txt: %1 rule(s) with contains_id are not supported "
                                "and were left out",
                                "fare_rules.txt: contains_id の規則 %1 件には対応していないため"
                                "使いませんでした")
                                .arg(containsRules);
        }
        Table t(feed, kFareAttributes, work);
        const int id = t.column(QStringLiteral("fare_id"));
        const int priceColumn = t.column(QStringLiteral("price"));
        while (t.next()) {
            const QString text = t.value(priceColumn);
            const std::optional<qint64> price = wholeYen(text);
            // Checked before the test for use, so a bad price refuses the feed even if no rule
            // names it.
            if (!price) t.refuse(priceColumn, notWholeYen(text));
            // The first row of a fare_id gives the price.
            if (referenced.contains(t.value(id)) && !fares_.contains(t.value(id)))
                fares_.insert(t.value(id), {*price, t.line(), kFareAttributes, priceColumn});
        }
        // The first rule naming an unknown fare, by its line.
        std::optional<std::pair<int, QString>> unknown;
        // A hash has no fixed order, so the lowest line is searched for; the same feed then always
        // gets the same message.
        for (auto it = referenced.cbegin(); it != referenced.cend(); ++it) {
            if (!fares_.contains(it.key()) && (!unknown || *it < unknown->first))
                unknown = std::pair{*it, it.key()};
        }
        if (unknown)
            throw Refused{Table::at(kFareRules, unknown->first, fareIdColumn) +
                          say("fare_id \"%1\" is not in fare_attributes.txt",
                              "fare_id「%1」が fare_attributes.txt にありません")
                              .arg(unknown->second)};
    }

    // This route's rule before a general one, and within each an exact zone
    // pair before one that leaves origin or destination open.
    const Fare* find(const QString& from, const QString& to) const {
        // Tries up to eight keys. From zone A to B, a rule of this route from A to anywhere wins
        // over a general rule from A to B. A stop without a zone can match only rules open at that
        // end. The result points into fares_, so it lives as long as this object; null means no
        // rule matched.
        for (bool specific : {true, false}) {
            for (const auto& [o, d] : {std::pair{from, to}, std::pair{from, QString()},
                                       std::pair{QString(), to}, std::pair{QString(), QString()}}) {
                const auto it = rules_.constFind(key(specific, o, d));
                // Dereferenced without a test, because the constructor refused any rule whose fare
                // is unknown.
                if (it != rules_.cend()) return &*fares_.constFind(*it);
            }
        }
        return nullptr;
    }

  private:
    // The separator keeps joined ids apart: without it zones 1 and 23 would give the same key as
    // 12 and 3.
    static QString key(bool specific, const QString& origin, const QString& destination) {
        return (specific ? QStringLiteral("R") : QStringLiteral("G")) + QChar(0x1F) + origin +
               QChar(0x1F) + destination;
    }
    QHash<QString, QString> rules_;  // key → fare_id
    QHash<QString, Fare> fares_;
};

// --- fares: Fares v2 ------------------------------------------------------------

// The leg rules between the trip's areas on the route's networks, with the
// products they name as a cash fare and an IC card fare.
class LegRules {
  public:
    // Either pointer may be null, for no such fare. The fares belong to the rules object that was
    // asked, and convert() uses this type for both kinds of feed.
    struct Fares {
        const Fare* cash = nullptr;
        const Fare* ic = nullptr;
    };

    // Reads the leg rules, then the media, then the products, as each step needs the ids or types
    // from the one before. Only the best rule for each pair of areas is kept, and only the prices
    // of products that some matching rule names.
    LegRules(GtfsFeed& feed, Work* work, const QSet<QString>& networks,
             const QSet<QString>& areas) {
        QSet<QString> products;
        {
            Table t(feed, kLegRules, work);
            const int network = t.optional(QStringLiteral("network_id"));
            const int from = t.optional(QStringLiteral("from_area_id"));
            const int to = t.optional(QStringLiteral("to_area_id"));
            const int product = t.column(QStringLiteral("fare_product_id"));
            const int priority = t.optional(QStringLiteral("rule_priority"));
            const int fromTime = t.optional(QStringLiteral("from_timeframe_group_id"));
            const int toTime = t.optional(QStringLiteral("to_timeframe_group_id"));
            while (t.next()) {
                const QString n = t.value(network), f = t.value(from), d = t.value(to);
                // An empty field matches anything; a rule that names a network or area outside the
                // trip's can never apply and is dropped.
                if ((!n.isEmpty() && !networks.contains(n)) ||
                    (!f.isEmpty() && !areas.contains(f)) || (!d.isEmpty() && !areas.contains(d)))
                    continue;
                // Counts matching rows, including those that replace or lose to another rule with
                // the same areas.
                t.keeping(count_++);
                // Higher priority first; then a rule for any time of day before one
                // for a time frame, and the more specific before the less.
                const int rank =
                    t.value(priority).toInt() * 16 +
                    (t.value(fromTime).isEmpty() && t.value(toTime).isEmpty() ? 8 : 0) +
                    (n.isEmpty() ? 0 : 4) + (f.isEmpty() ? 0 : 2) + (d.isEmpty() ? 0 : 1);
                Rule& best = rules_[f + QChar(0x1F) + d];
                // A rank is the priority times 16 plus at most 8 + 4 + 2 + 1 = 15, so a step of
                // priority outweighs all the rest: a bare priority 1 gives 16 or more, a full
                // priority 0 gives 15. Equal ranks keep the earlier row. The test for an empty
                // product detects a new entry, whose rank of 0 a rule of rank 0 or less could not
                // beat.
                if (best.product.isEmpty() || rank > best.rank) best = {t.value(product), rank};
                products.insert(t.value(product));
            }
        }
        QHash<QString, int> mediaType;
        {
            Table t(feed, kMedia, work, Table::Need::Optional);
            // An absent table would make column() refuse, so its columns become -1 and the loop
            // below ends at once.
            const int id = t.present() ? t.column(QStringLiteral("fare_media_id")) : -1;
            const int type = t.present() ? t.column(QStringLiteral("fare_media_type")) : -1;
            while (t.next()) {
                t.keeping(static_cast<size_t>(mediaType.size()));
                mediaType.insert(t.value(id), t.value(type).toInt());
            }
        }
        Table t(feed, kProducts, work);
        const int id = t.column(QStringLiteral("fare_product_id"));
        const int amount = t.column(QStringLiteral("amount"));
        const int media = t.optional(QStringLiteral("fare_media_id"));
        const int rider = t.optional(QStringLiteral("rider_category_id"));
        while (t.next()) {
            const QString text = t.value(amount);
            const std::optional<qint64> price = wholeYen(text);
            // As with fare_attributes, each price is checked, even of products that no rule names.
            if (!price) t.refuse(amount, notWholeYen(text));
            if (!products.contains(t.value(id))) continue;
            // Cash: no medium, none (0) or a paper ticket (1); IC: a transit card (2).
            const int type = t.value(media).isEmpty() ? 0 : mediaType.value(t.value(media), -1);
            const bool cash = type == 0 || type == 1, ic = type == 2;
            // A medium that fare_media.txt does not list has type -1 and is left out here, like
            // the types other than 0, 1 and 2.
            if (!cash && !ic) continue;
            Product& p = products_[t.value(id)];
            std::optional<Fare>& slot = cash ? p.cash : p.ic;
            // The fare for everyone (no rider category) before a category's own.
            const bool general = t.value(rider).isEmpty();
            // The first row fills the slot, and later only a fare for everyone replaces one for a
            // category. A child fare of 100 followed by a general 210 gives 210; a second general
            // fare of 220 changes nothing.
            if (!slot || (general && !(cash ? p.cashGeneral : p.icGeneral))) {
                slot = Fare{*price, t.line(), kProducts, amount};
                (cash ? p.cashGeneral : p.icGeneral) = general;
            }
        }
    }

    // The best rule from any of `from` to any of `to` (an empty area matches all).
    Fares find(const QStringList& from, const QStringList& to) const {
        // Tries each pair of areas, with the empty area added on both sides, and keeps the highest
        // rank, so an open rule of higher priority beats an exact one. On equal ranks the pair
        // tried first stays, which puts a stop's own areas before its station's.
        const Rule* best = nullptr;
        for (const QString& f : from + QStringList{QString()}) {
            for (const QString& d : to + QStringList{QString()}) {
                const auto it = rules_.constFind(f + QChar(0x1F) + d);
                if (it != rules_.cend() && (!best || it->rank > best->rank)) best = &*it;
            }
        }
        if (!best) return {};
        const auto p = products_.constFind(best->product);
        // A product without a usable price counts as no fare for the pair, which convert() reports
        // as a warning; it does not refuse the feed.
        if (p == products_.cend()) return {};
        Fares fares{p->cash ? &*p->cash : nullptr, p->ic ? &*p->ic : nullptr};
        // A product given for IC cards only is the fare paid in cash too.
        if (!fares.cash) fares.cash = fares.ic;
        return fares;
    }

  private:
    struct Rule {
        // Empty until a rule has been stored in the entry.
        QString product;
        int rank = 0;
    };
    struct Product {
        std::optional<Fare> cash, ic;
        // Tell whether the fare in each slot is the one for everyone, and so may no longer be
        // replaced.
        bool cashGeneral = false, icGeneral = false;
    };
    QHash<QString, Rule> rules_;  // from + 0x1F + to → the best rule
    QHash<QString, Product> products_;
    // Rows that passed the filter, for the limit only; rules_ may hold fewer.
    size_t count_ = 0;
};

// The networks a route belongs to: its own network_id and route_networks.txt.
QSet<QString> networksOf(GtfsFeed& feed, Work* work, const Route& route) {
    // An empty result is allowed: then only leg rules that name no network can match.
    QSet<QString> networks;
    if (!route.networkId.isEmpty()) networks.insert(route.networkId);
    Table t(feed, kRouteNetworks, work, Table::Need::Optional);
    const int network = t.present() ? t.column(QStringLiteral("network_id")) : -1;
    const int routeId = t.present() ? t.column(QStringLiteral("route_id")) : -1;
    while (t.next())
        if (t.value(routeId) == route.id) networks.insert(t.value(network));
    return networks;
}

// stop_id → its areas, for the stops given.
QHash<QString, QStringList> areasOf(GtfsFeed& feed, Work* work, const QSet<QString>& stops) {
    // The caller asks for stations along with the stops, so areas given to a station are found
    // too. Areas keep the order of the table, and a stop without areas has no entry.
    QHash<QString, QStringList> areas;
    Table t(feed, kStopAreas, work, Table::Need::Optional);
    const int area = t.present() ? t.column(QStringLiteral("area_id")) : -1;
    const int stop = t.present() ? t.column(QStringLiteral("stop_id")) : -1;
    size_t kept = 0;
    while (t.next()) {
        if (!stops.contains(t.value(stop))) continue;
        t.keeping(kept++);
        areas[t.value(stop)] << t.value(area);
    }
    return areas;
}

// --- translations ------------------------------------------------------------

struct Names {
    // Empty where the feed gives no such translation.
    QString reading, english;
};

// The ja-Hrkt and English names of the trip's stops, from either layout of
// translations.txt: by stop id (or its station's) first, else by the name.
class Translations {
  public:
    // Stores only names that the trip can use, under the id or the name that matched. The feed may
    // have no translations at all; of() then returns empty names.
    Translations(GtfsFeed& feed, Work* work, const QSet<QString>& ids, const QSet<QString>& names) {
        Table t(feed, kTranslations, work, Table::Need::Optional);
        if (!t.present()) return;
        // The table_name column tells the two layouts apart. Without it the columns are lang and
        // trans_id, there is no record id, and trans_id is matched against the stop's name.
        const bool current = t.has(QStringLiteral("table_name"));
        const int table = current ? t.column(QStringLiteral("table_name")) : -1;
        const int field = current ? t.column(QStringLiteral("field_name")) : -1;
        const int language =
            t.column(current ? QStringLiteral("language") : QStringLiteral("lang"));
        const int translation = t.column(QStringLiteral("translation"));
        const int record = current ? t.optional(QStringLiteral("record_id")) : -1;
        const int value = current ? t.optional(QStringLiteral("field_value"))
                                  : t.column(QStringLiteral("trans_id"));
        size_t kept = 0;
        while (t.next()) {
            // In the newer layout translations of other tables and fields share the file, and
            // their ids could equal a stop's.
            if (current && (t.value(table) != QLatin1String("stops") ||
                            t.value(field) != QLatin1String("stop_name")))
                continue;
            const QString lang = t.value(language);
            const bool reading = lang.compare(QLatin1String("ja-Hrkt"), Qt::CaseInsensitive) == 0;
            const bool english = lang.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
            if (!reading && !english) continue;
            const QString r = t.value(record), v = t.value(value);
            QHash<QString, Names>* into = nullptr;
            QString key;
            // A row is stored once, by its id if that is one of the trip's, else by its text. A
            // row whose id is foreign can still match by text.
            if (!r.isEmpty() && ids.contains(r)) {
                into = &byId_;
                key = r;
            } else if (!v.isEmpty() && names.contains(v)) {
                into = &byName_;
                key = v;
            }
            if (!into) continue;
            t.keeping(kept++);
            QString& slot = reading ? (*into)[key].reading : (*into)[key].english;
            // The first translation that is not empty stays.
            if (slot.isEmpty()) slot = t.value(translation);
        }
    }

    // Fills the reading and the English name separately, each from the first source that has it:
    // the stop's id, its station's id, then its name. So the reading may come from the id and the
    // English from the name.
    Names of(const QString& id, const QString& parent, const QString& name) const {
        Names n;
        const auto pick = [&n](const QHash<QString, Names>& table, const QString& key) {
            if (key.isEmpty()) return;
            const auto it = table.constFind(key);
            if (it == table.cend()) return;
            if (n.reading.isEmpty()) n.reading = it->reading;
            if (n.english.isEmpty()) n.english = it->english;
        };
        pick(byId_, id);
        pick(byId_, parent);
        pick(byName_, name);
        return n;
    }

  private:
    QHash<QString, Names> byId_, byName_;
};

// --- the route ------------------------------------------------------------------

// A tape line's text field: quoted when it holds a comma or outer blanks; the
// reader has no escape for a double quote, so none is written.
QString tapeField(QString text) {
    // Quotes are removed before the outer pair is added, or that pair would go as well. CR LF is
    // replaced first as one unit, so a line break becomes one blank and not two.
    text.remove('"');
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace('\r', ' ').replace('\n', ' ');
    if (text.contains(',') || text != text.trimmed()) return '"' + text + '"';
    return text;
}

// The next-stop lines step the board and play the first announcement sound.
QByteArray tapeFile(const std::vector<StopRecord>& records) {
    // Starts at the second stop, since the first is never announced as the next: stops A, B and C
    // give a line with 次は、 for B and one with 終点、 for C. A single stop gives an empty tape.
    QString out;
    for (size_t j = 1; j < records.size(); ++j) {
        const QString words =
            (j + 1 == records.size() ? QStringLiteral("終点、") : QStringLiteral("次は、")) +
            records[j].stopName + QStringLiteral("です。");
        out += tapeField(words) + QStringLiteral(",1,1\r\n");
    }
    return Cp932::encode(out);
}

// A CSV field: quoted, its quotes doubled, when it holds a comma, quote or line break.
QString csvField(const QString& text) {
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    // Works on a copy, as replace() changes the string in place. The text A"B becomes "A""B".
    return '"' + QString(text).replace('"', QStringLiteral("\"\"")) + '"';
}

// The times of the trip, HH:MM:SS; a stop without times gets them by linear
// interpolation between its neighbours that have them (GTFS leaves times out
// at stops that are not timepoints).
std::vector<StopTimes> tripTimes(const std::vector<StopTime>& order,
                                 const StopTimeColumns& columns) {
    // Takes the stops in travel order and returns one entry for each, at the same index. Blank
    // stops before the first known time or after the last one have nothing to interpolate between
    // and keep empty texts.
    const size_t n = order.size();
    // Seconds after midnight, with -1 for no time yet.
    std::vector<int> arrival(n, -1), departure(n, -1);
    for (size_t k = 0; k < n; ++k) {
        const StopTime& st = order[k];
        for (const auto& [text, column, into] :
             {std::tuple{st.arrival, columns.arrival, &arrival[k]},
              std::tuple{st.departure, columns.departure, &departure[k]}}) {
            if (text.isEmpty()) continue;
            *into = secondsOf(text);
            // Only a blank field may lack a time; any other text that is not a time refuses the
            // feed at its row and column.
            if (*into < 0)
                throw Refused{
                    Table::at(kStopTimes, st.line, column) +
                    say("\"%1\" is not a time HH:MM:SS", "「%1」は時刻（HH:MM:SS）ではありません")
                        .arg(text)};
        }
        // A stop with one of the two times uses it for both, so from here on a stop has both or
        // neither.
        if (arrival[k] < 0) arrival[k] = departure[k];
        if (departure[k] < 0) departure[k] = arrival[k];
    }
    std::vector<StopTimes> times(n);
    for (size_t k = 0; k < n; ++k) {
        // Looks outwards for the nearest stops with a time. Stops filled earlier in this loop
        // count as such, which still gives even steps.
        if (arrival[k] < 0) {
            size_t before = k, after = k;
            while (before > 0 && arrival[before] < 0) --before;
            while (after + 1 < n && arrival[after] < 0) ++after;
            if (arrival[before] >= 0 && arrival[after] >= 0 && after != before) {
                // Spread by number of stops, not by distance: departure 08:00:00, two blank stops
                // and arrival 08:06:00 give 08:02:00 and 08:04:00. Fractions of a second are cut
                // off.
                const int t = departure[before] +
                              static_cast<int>((arrival[after] - departure[before]) *
                                               double(k - before) / double(after - before));
                arrival[k] = departure[k] = t;
            }
        }
        // A stop still without a time keeps its default entry.
        if (arrival[k] >= 0) times[k] = {timeText(arrival[k]), timeText(departure[k])};
    }
    return times;
}

// Does the whole conversion, with an empty tripId meaning that it picks the trip itself. Any
// refusal leaves by exception, so a returned result is complete, perhaps with warnings.
Conversion convert(GtfsFeed& feed, const QString& routeId, const QString& tripId,
                   const Progress& progress) {
    Conversion result;
    // The presence of fare_leg_rules.txt alone decides which kind of fares is read; the other kind
    // is then ignored.
    const bool v2 = [&feed] {
        QString ignored;
        return feed.member(kLegRules, &ignored) != nullptr;
    }();
    QStringList members{kRoutes, kAgency, kTrips};
    // Listed a second time because choosing a trip takes one extra pass over the stop times.
    if (tripId.isEmpty()) members << kStopTimes;
    members << kStopTimes << kStops << kTranslations;
    if (v2)
        members << kRouteNetworks << kStopAreas << kLegRules << kMedia << kProducts;
    else
        members << kFareRules << kFareAttributes;
    Work work(feed, progress, members);

    const std::vector<Route> routes = readRoutes(feed, &work);
    const auto route =
        std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return r.id == routeId; });
    if (route == routes.end())
        throw Refused{
            say("routes.txt: there is no route \"%1\"", "routes.txt: 路線「%1」がありません")
                .arg(routeId)};
    result.agency = agencyOf(readAgencies(feed, &work), *route);

    std::vector<QString> trips;  // of this route, in trips.txt order
    // Also accepts the wanted trip when it belongs to another route, so that the message can say
    // so, instead of reporting that there is no such trip.
    for (const Trip& trip : readTrips(
             feed, &work, [&](const Trip& t) { return t.route == routeId || t.id == tripId; })) {
        if (trip.route == routeId)
            trips.push_back(trip.id);
        else
            throw Refused{say("trips.txt: trip \"%1\" belongs to route \"%2\", not \"%3\"",
                              "trips.txt: 便「%1」は路線「%3」ではなく「%2」の便です")
                              .arg(tripId, trip.route, routeId)};
    }
    if (!tripId.isEmpty() && std::find(trips.begin(), trips.end(), tripId) == trips.end())
        throw Refused{say("trips.txt: there is no trip \"%1\"", "trips.txt: 便「%1」がありません")
                          .arg(tripId)};
    if (trips.empty())
        throw Refused{
            say("trips.txt: route \"%1\" has no trips", "trips.txt: 路線「%1」に便がありません")
                .arg(routeId)};

    // Counted in a first pass, so that only the chosen trip's stops are kept.
    QString chosen = tripId;
    if (chosen.isEmpty()) {
        // A set, because the test runs for each row of the stop times.
        const QSet<QString> ofRoute(trips.begin(), trips.end());
        QHash<QString, int> stopsOfTrip;
        readStopTimes(
            feed, &work, [&ofRoute](const QString& trip) { return ofRoute.contains(trip); },
            [&stopsOfTrip](const QString& trip, StopTime&&) { ++stopsOfTrip[trip]; }, false);
        int most = 0;
        for (const QString& trip : trips) {
            // Strictly more, so of trips with equally many stops the first in trips.txt is chosen.
            if (stopsOfTrip.value(trip) > most) {
                most = stopsOfTrip.value(trip);
                chosen = trip;
            }
        }
        // When no trip has any stop times the first stands in, and the check for an empty order
        // below refuses it by name.
        if (chosen.isEmpty()) chosen = trips.front();
    }
    result.tripId = chosen;
    std::vector<StopTime> order;
    const StopTimeColumns columns = readStopTimes(
        feed, &work, [&chosen](const QString& trip) { return trip == chosen; },
        [&order](const QString&, StopTime&& st) {
            // Stores up to one stop more than allowed: enough for the check below to see that
            // there are too many, while the memory stays bounded.
            if (order.size() <= static_cast<size_t>(kMaxStops)) order.push_back(std::move(st));
        },
        true);
    // Stable, so rows with the same sequence number keep their order in the table.
    std::stable_sort(order.begin(), order.end(),
                     [](const StopTime& a, const StopTime& b) { return a.sequence < b.sequence; });
    if (order.empty())
        throw Refused{say("stop_times.txt: trip \"%1\" has no stops",
                          "stop_times.txt: 便「%1」に停留所がありません")
                          .arg(chosen)};
    if (order.size() > static_cast<size_t>(kMaxStops))
        throw Refused{say("stop_times.txt: trip \"%1\" has more than %2 stops, the most a fare "
                          "data file holds",
                          "stop_times.txt: 便「%1」の停留所が運賃データの上限 %2 を超えています")
                          .arg(chosen)
                          .arg(kMaxStops)};

    QSet<QString> wanted;
    for (const StopTime& st : order) wanted.insert(st.stopId);
    const Stops stops = readStops(feed, &work, wanted);
    // Pointers into stops.byId, which is const and lives until the end of this function. Both
    // vectors run parallel to order, so a stop visited twice appears twice.
    std::vector<const Stop*> tripStops;
    std::vector<QString> zones;
    for (const StopTime& st : order) {
        const auto stop = stops.byId.constFind(st.stopId);
        if (stop == stops.byId.cend())
            throw Refused{
                Table::at(kStopTimes, st.line, columns.stop) +
                say("stop_id \"%1\" is not in stops.txt", "stop_id「%1」が stops.txt にありません")
                    .arg(st.stopId)};
        // The pole's own zone (per-pole fares), else its station's.
        QString zone = stop->zone;
        // A named station has to exist even when the pole has a zone of its own.
        if (!stop->parent.isEmpty()) {
            const auto parent = stops.byId.constFind(stop->parent);
            if (parent == stops.byId.cend())
                throw Refused{Table::at(kStops, stop->line, stops.parentColumn) +
                              say("parent_station \"%1\" is not in stops.txt",
                                  "parent_station「%1」が stops.txt にありません")
                                  .arg(stop->parent)};
            if (zone.isEmpty()) zone = parent->zone;
        }
        // An empty answer means that the name can be used; any other text becomes the reason of
        // the refusal.
        const QString problem = Hy3Csv::nameProblem(stop->name);
        if (!problem.isEmpty())
            throw Refused{Table::at(kStops, stop->line, stops.nameColumn) +
                          say("stop \"%1\": ", "停留所「%1」: ").arg(st.stopId) + problem};
        tripStops.push_back(&*stop);
        zones.push_back(zone);
    }
    result.times = tripTimes(order, columns);

    // Stations are included, because a translation or an area may be given to the station and not
    // to the pole.
    QSet<QString> ids, names;
    for (size_t k = 0; k < order.size(); ++k) {
        ids << order[k].stopId;
        if (!tripStops[k]->parent.isEmpty()) ids << tripStops[k]->parent;
        names << tripStops[k]->name;
    }
    const Translations translations(feed, &work, ids, names);

    // The fares between stop i and stop j, cash and IC, as a function.
    std::function<LegRules::Fares(size_t, size_t)> faresOf;
    // Declared outside the branches, since faresOf captures them by reference and is called after
    // the branch has ended.
    std::unique_ptr<FareRules> rules;
    std::unique_ptr<LegRules> legs;
    std::vector<QStringList> stopAreas;
    if (v2) {
        const QHash<QString, QStringList> areas = areasOf(feed, &work, ids);
        QSet<QString> areaSet;
        for (size_t k = 0; k < order.size(); ++k) {
            // The stop's own areas come first, then its station's; the order decides between rules
            // of equal rank.
            QStringList a = areas.value(order[k].stopId) + areas.value(tripStops[k]->parent);
            a.removeDuplicates();
            for (const QString& one : a) areaSet.insert(one);
            stopAreas.push_back(a);
        }
        legs = std::make_unique<LegRules>(feed, &work, networksOf(feed, &work, *route), areaSet);
        faresOf = [&](size_t i, size_t j) { return legs->find(stopAreas[i], stopAreas[j]); };
    } else {
        const QSet<QString> zoneSet(zones.begin(), zones.end());
        rules = std::make_unique<FareRules>(feed, &work, routeId, zoneSet, result.warnings);
        faresOf = [&](size_t i, size_t j) {
            // Fares of this kind have no separate IC price, so no IC records come of them.
            return LegRules::Fares{rules->find(zones[i], zones[j]), nullptr};
        };
    }

    const int n = static_cast<int>(tripStops.size());
    result.records.resize(tripStops.size());
    // Built beside the cash records throughout, but handed over only if some pair has an IC fare.
    std::vector<StopRecord> ic(tripStops.size());
    bool anyIc = false;
    QStringList missing;
    int missingCount = 0;
    // The limit is applied here and not on reading, so that a high fare no pair uses does not
    // refuse the feed. The check, with wholeYen's refusal of negative prices, keeps the cast in
    // range.
    const auto fareValue = [](const Fare& fare) {
        if (fare.price > kMaxFare)
            throw Refused{Table::at(fare.file, fare.line, fare.column) +
                          say("price %1 is more than %2, the most a fare data file holds",
                              "運賃 %1 は運賃データの上限 %2 を超えています")
                              .arg(fare.price)
                              .arg(kMaxFare)};
        return static_cast<int16_t>(fare.price);
    };
    // Counts from 1, as tickets do: j is the stop where the rider gets off, i the one where they
    // got on, and the fare goes to values[i - 1] of stop j. Stop 3 thus holds the fares from stops
    // 1 and 2, and stop 1 holds none.
    for (int j = 1; j <= n; ++j) {
        const size_t to = static_cast<size_t>(j - 1);
        StopRecord& r = result.records[to];
        // As the file will hold it (look-alikes such as 〜 → ～ applied).
        r.stopName = Cp932::decode(Cp932::encode(tripStops[to]->name));
        r.ticketNumber = static_cast<int16_t>(j);
        ic[to].stopName = r.stopName;
        ic[to].ticketNumber = r.ticketNumber;
        const Names translated =
            translations.of(order[to].stopId, tripStops[to]->parent, tripStops[to]->name);
        // Pushed even when empty, so that readings and english keep the same index as the records.
        result.readings.push_back(translated.reading);
        result.english.push_back(translated.english);
        for (int i = 1; i < j && i <= kCells; ++i) {
            const size_t from = static_cast<size_t>(i - 1);
            const LegRules::Fares fares = faresOf(from, to);
            // No cash fare means no IC fare either, since LegRules::find uses an IC fare for cash
            // when that is all there is. The boarding stop's name is already set, as its own turn
            // in the outer loop came earlier.
            if (!fares.cash) {
                if (++missingCount <= kPairsNamed)
                    missing << QStringLiteral("%1 → %2").arg(result.records[from].stopName,
                                                             r.stopName);
                continue;
            }
            r.values[from] = fareValue(*fares.cash);
            if (fares.ic) {
                ic[to].values[from] = fareValue(*fares.ic);
                anyIc = true;
            } else {
                // A pair without an IC price takes the cash fare, so the IC records have no gaps
                // of their own.
                ic[to].values[from] = r.values[from];
            }
        }
    }
    // Left empty when no IC fare was found, which write() takes as the sign to write no IC file.
    if (anyIc) result.icRecords = std::move(ic);
    if (missingCount > 0)
        result.warnings << say("%1 stop pair(s) have no fare rule and were written as 0: %2%3",
                               "運賃の規則がない停留所の組 %1 件は 0 円にしました: %2%3")
                               .arg(missingCount)
                               .arg(missing.join(QStringLiteral(", ")))
                               .arg(missingCount > kPairsNamed ? QStringLiteral(", …") : QString());
    // Stops past the limit still get a record and a ticket number; only the fares from them are
    // left out.
    if (n > kCells)
        result.warnings << say("%1 stops: tickets 61 to %1 have no cell on the board (it has %2)",
                               "停留所 %1 か所: 整理券 61～%1 は運賃表に枠がありません（%2 枠）")
                               .arg(n)
                               .arg(kCells);
    result.warnings << Hy3Csv::settingWarnings(result.records.size());
    // Made last, from the names as the records hold them after the encoding round trip.
    result.tape = tapeFile(result.records);
    return result;
}

}  // namespace

// Lists each route with its number of trips and the stop count of its longest trip. Trips and stop
// times are only counted, so the memory needed grows with the number of trips and not of stop
// times.
Listing listRoutes(GtfsFeed& feed, const Progress& progress) {
    Listing listing;
    try {
        Work work(feed, progress, {kRoutes, kRoutesJp, kAgency, kTrips, kStopTimes});
        std::vector<Route> routes = readRoutes(feed, &work);
        addJapaneseNames(feed, &work, routes);
        const QHash<QString, QString> agencies = readAgencies(feed, &work);
        QHash<QString, size_t> routeIndex;
        for (size_t k = 0; k < routes.size(); ++k) {
            // The listing is filled in the same order as routes, so one index serves both.
            routeIndex.insert(routes[k].id, k);
            listing.routes.push_back({routes[k].id, routes[k].shortName, routes[k].longName,
                                      agencyOf(agencies, routes[k])});
        }
        // trip_id → (route, stops counted)
        QHash<QString, std::pair<size_t, int>> tripRoute;
        readTrips(feed, &work, [&](const Trip& trip) {
            const auto it = routeIndex.constFind(trip.route);
            // Trips of a route that routes.txt lacks are passed over, and so are their stop times
            // below.
            if (it == routeIndex.cend()) return false;
            ++listing.routes[*it].trips;
            tripRoute.insert(trip.id, {*it, 0});
            // Needs its own limit, because readTrips checks only the rows it keeps and here it
            // keeps none.
            if (tripRoute.size() > kMaxKept)
                throw Refused{say("trips.txt: more than %1 trips; the feed is not read",
                                  "trips.txt: 便が %1 を超えるため読み込みません")
                                  .arg(kMaxKept)};
            return false;  // nothing else of the trip is needed
        });
        readStopTimes(
            feed, &work, [&tripRoute](const QString& trip) { return tripRoute.contains(trip); },
            [&tripRoute](const QString& trip, StopTime&&) { ++tripRoute[trip].second; }, false);
        for (auto it = tripRoute.cbegin(); it != tripRoute.cend(); ++it) {
            RouteSummary& r = listing.routes[it->first];
            r.longestTrip = std::max(r.longestTrip, it->second);
        }
    } catch (const Refused& refused) {
        // Clears what was gathered, so a result has either routes or an error, not half of each.
        listing.routes.clear();
        listing.error = refused.message;
        listing.cancelled = refused.cancelled;
    }
    return listing;
}

// Tab-separated with a header line; the stops column is the longest trip's count. The order of the
// fields has to follow the header, and texts go out unquoted.
QString listingText(const std::vector<RouteSummary>& routes) {
    QString out = QStringLiteral("route_id\tshort_name\tlong_name\ttrips\tstops\tagency\n");
    for (const RouteSummary& r : routes)
        out += QStringList{r.id,
                           r.shortName,
                           r.longName,
                           QString::number(r.trips),
                           QString::number(r.longestTrip),
                           r.agency}
                   .join('\t') +
               '\n';
    return out;
}

// Gives the trips of one route with their ends, stop counts and first departure, sorted for
// display. An unknown route gives an empty list and no error.
TripListing listTrips(GtfsFeed& feed, const QString& routeId, const Progress& progress) {
    TripListing listing;
    try {
        Work work(feed, progress, {kTrips, kStopTimes, kStops});
        QHash<QString, size_t> index;
        for (const Trip& trip :
             readTrips(feed, &work, [&](const Trip& t) { return t.route == routeId; })) {
            // The size before the push is the position the trip will have.
            index.insert(trip.id, listing.trips.size());
            TripSummary summary;
            summary.id = trip.id;
            summary.headsign = trip.headsign;
            summary.direction = trip.direction;
            listing.trips.push_back(std::move(summary));
        }
        // The lowest and highest sequence numbers seen so far, with the stop ids there and the
        // time at the first stop.
        struct Ends {
            int firstSeq = 0, lastSeq = 0;
            QString first, last, departure;
        };
        // Parallel to listing.trips, so neither may be sorted until the two have been joined
        // below.
        std::vector<Ends> ends(listing.trips.size());
        readStopTimes(
            feed, &work, [&index](const QString& trip) { return index.contains(trip); },
            [&](const QString& trip, StopTime&& st) {
                const size_t k = index.value(trip);
                Ends& e = ends[k];
                // The count before this row is 0 for the trip's first row, which sets both ends
                // whatever its number. Later rows move an end only if their number lies outside,
                // so the rows may come in any order.
                if (listing.trips[k].stops++ == 0 || st.sequence < e.firstSeq) {
                    e.firstSeq = st.sequence;
                    e.first = st.stopId;
                    // A first stop with only an arrival time shows that one.
                    e.departure = st.departure.isEmpty() ? st.arrival : st.departure;
                }
                // The count was raised just above, so the trip's first row is the one that finds 1
                // here.
                if (listing.trips[k].stops == 1 || st.sequence > e.lastSeq) {
                    e.lastSeq = st.sequence;
                    e.last = st.stopId;
                }
            },
            true);
        QSet<QString> wanted;
        for (const Ends& e : ends) wanted << e.first << e.last;
        const Stops stops = readStops(feed, &work, wanted);
        for (size_t k = 0; k < ends.size(); ++k) {
            TripSummary& t = listing.trips[k];
            // An end that stops.txt lacks gets an empty name; a listing is not refused for it,
            // whereas convert() does refuse.
            t.firstStop = stops.byId.value(ends[k].first).name;
            t.lastStop = stops.byId.value(ends[k].last).name;
            const int seconds = secondsOf(ends[k].departure);
            // Brought to two-digit hours because the sort below compares texts: 7:05:00 would come
            // after 10:00:00, but 07:05:00 comes before it. A text that is no time is shown as it
            // stands.
            t.departure = seconds >= 0 ? timeText(seconds) : ends[k].departure;
        }
        // By direction first, then by departure; equal trips keep their order from trips.txt.
        std::stable_sort(
            listing.trips.begin(), listing.trips.end(),
            [](const TripSummary& a, const TripSummary& b) {
                return std::pair{a.direction, a.departure} < std::pair{b.direction, b.departure};
            });
    } catch (const Refused& refused) {
        listing.trips.clear();
        listing.error = refused.message;
        listing.cancelled = refused.cancelled;
    }
    return listing;
}

// Turns a refusal into a result that holds only the message and the cancelled flag. The partial
// conversion is lost with the exception.
Conversion convertRoute(GtfsFeed& feed, const QString& routeId, const QString& tripId,
                        const Progress& progress) {
    try {
        return convert(feed, routeId, tripId, progress);
    } catch (const Refused& refused) {
        Conversion failed;
        failed.error = refused.message;
        failed.cancelled = refused.cancelled;
        return failed;
    }
}

// One line per stop with name, arrival and departure, in UTF-8. Stops without times leave those
// two fields empty, so the lines still match the stops one to one.
QByteArray timetableFile(const Conversion& c) {
    QString out;
    for (size_t k = 0; k < c.records.size() && k < c.times.size(); ++k)
        out +=
            QStringList{csvField(c.records[k].stopName), c.times[k].arrival, c.times[k].departure}
                .join(',') +
            QStringLiteral("\r\n");
    return out.toUtf8();
}

// One line for each different stop name that has an English one; a trip that passes a stop twice
// gives it once, with the first translation. An empty result tells write() that there is nothing
// to store.
QByteArray englishNamesFile(const Conversion& c) {
    QString out;
    QSet<QString> written;
    for (size_t k = 0; k < c.records.size() && k < c.english.size(); ++k) {
        const QString& name = c.records[k].stopName;
        if (c.english[k].isEmpty() || written.contains(name)) continue;
        written.insert(name);
        out += csvField(name) + ',' + csvField(c.english[k]) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

// Adds lines for names that the existing text does not have and leaves its lines as they are, so a
// reading already there is not replaced by the feed's. The count added may be null; if it comes
// back 0, write() leaves the file alone.
QByteArray mergedReadings(const QByteArray& existing, const Conversion& c, int* added) {
    if (added) *added = 0;
    QString text = FileText::decode(existing);
    QSet<QString> known;
    for (const QString& line : text.split('\n')) {
        // The first field is the name; trimming also takes off the CR of a CR LF line.
        QString name = line.section(',', 0, 0).trimmed();
        // Undoes the quoting of csvField, so that the comparison is between plain names.
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name =
                name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (!name.isEmpty()) known.insert(name);
    }
    // Ends an unfinished last line, or the first new name would run on from it.
    if (!text.isEmpty() && !text.endsWith('\n')) text += QStringLiteral("\r\n");
    for (size_t k = 0; k < c.records.size() && k < c.readings.size(); ++k) {
        const QString& name = c.records[k].stopName;
        if (c.readings[k].isEmpty() || known.contains(name)) continue;
        // A stop visited twice is added once.
        known.insert(name);
        if (added) ++*added;
        text += csvField(name) + ',' + csvField(c.readings[k]) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

// For a fare file 12.hy3 the others are 12ic.hy3 beside it, and 12tp.csv, 12en.csv and 12tt.csv in
// the tape folder. The readings file has no stem, as it is shared by all fare files that use the
// folder. Paths left empty mean outputs that are not wanted.
Outputs outputsFor(const QString& fareFile, const QString& tapeFolder, bool tape, bool timetable) {
    const QFileInfo info(FileHelpers::toNative(fareFile));
    const QString stem = info.completeBaseName();
    const QDir fares = info.dir(), tapes(FileHelpers::toNative(tapeFolder));
    Outputs out;
    out.fareFile = fareFile;
    out.icFareFile = fares.filePath(stem + QStringLiteral("ic.hy3"));
    out.operatorFile = FareFile::operatorFile(fareFile);
    if (tape) {
        out.tapeFile = tapes.filePath(stem + QStringLiteral("tp.csv"));
        out.readingsFile = tapes.filePath(QStringLiteral("readings.csv"));
        out.englishFile = tapes.filePath(stem + QStringLiteral("en.csv"));
    }
    if (timetable) out.timetableFile = tapes.filePath(stem + QStringLiteral("tt.csv"));
    return out;
}

// Prepares the bytes of each output before anything is written, so a readings file that cannot be
// read stops the job with nothing changed. On false the reason is in *error, which must not be
// null.
bool write(const Outputs& out, const Conversion& c, QString* error) {
    std::vector<std::pair<QString, QByteArray>> files{{out.fareFile, FareFile::encode(c.records)}};
    if (!c.icRecords.empty()) files.emplace_back(out.icFareFile, FareFile::encode(c.icRecords));
    // Written even without an operator name, as a lone line break, so that a name from an earlier
    // import does not stay.
    files.emplace_back(out.operatorFile, (c.agency + QStringLiteral("\n")).toUtf8());
    if (!out.tapeFile.isEmpty()) files.emplace_back(out.tapeFile, c.tape);
    if (!out.readingsFile.isEmpty()) {
        // The file may hold readings from other imports, so its contents are read and added to,
        // not replaced.
        QFile existing(FileHelpers::toNative(out.readingsFile));
        QByteArray old;
        if (existing.exists()) {
            // Never more than a table of readings can sensibly be.
            if (existing.size() > 64 * 1024 * 1024 || !existing.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("%1: %2").arg(out.readingsFile, existing.errorString());
                return false;
            }
            old = existing.readAll();
        }
        int added = 0;
        QByteArray merged = mergedReadings(old, c, &added);
        // With nothing to add, the existing file is not rewritten.
        if (added > 0) files.emplace_back(out.readingsFile, std::move(merged));
    }
    if (!out.timetableFile.isEmpty()) files.emplace_back(out.timetableFile, timetableFile(c));
    const QByteArray english = englishNamesFile(c);
    if (!out.englishFile.isEmpty() && !english.isEmpty())
        files.emplace_back(out.englishFile, english);

    // Every file or none: all are staged first and committed together.
    std::vector<std::unique_ptr<FileReplacer>> staged;
    // A failure in this loop returns before any commit has been made.
    for (const auto& [path, bytes] : files) {
        auto file = std::make_unique<FileReplacer>(FileHelpers::toNative(path));
        if (!file->open() || !file->write(bytes)) {
            *error = file->errorString();
            return false;
        }
        staged.push_back(std::move(file));
    }
    for (const auto& file : staged) {
        if (!file->commit()) {
            *error = file->errorString();
            return false;
        }
    }
    // IC fares of an earlier import under this number would no longer match.
    if (c.icRecords.empty()) QFile::remove(FileHelpers::toNative(out.icFareFile));
    // An English file from an earlier import would otherwise remain beside a trip that has no
    // English names. Both removals come after the commits, so a write that fails leaves the old
    // files in place.
    if (!out.englishFile.isEmpty() && english.isEmpty())
        QFile::remove(FileHelpers::toNative(out.englishFile));
    return true;
}

}  // namespace Gtfs
