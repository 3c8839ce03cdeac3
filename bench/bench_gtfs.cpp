// hy3tool gtfs and the import dialog's reader on two feeds:
// - a real operator's size: fare_rules.txt about 2 MB (every stop pair of 40
//   routes of 50 stops, both ways), stop_times.txt about 1 MB. Goal: one
//   route converted in under 1 s and under 100 MB.
// - the largest published ones: 2 000 poles each its own zone, 500 routes,
//   1 000 000 fare rules (fare_rules.txt about 60 MB). Goals: one route
//   converted in under 5 s and under 150 MB peak; 500 routes listed in under 1 s.
// MILNEA_BENCH_GTFS_FEED=DIR also writes the feeds there (feed.zip, feed/,
// large.zip, large/), to measure the tool itself with /usr/bin/time -v.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

#include "Gtfs.h"
#include "GtfsFixture.h"

namespace {

// Generates two synthetic GTFS feeds, each as a folder and as a zip in a temporary directory, then
// times opening them, converting one route and listing the routes. Each feed sits in a
// function-local static, built on first use and shared by the later benchmarks of the run. The
// loops check their results against the counts and price formulas the generators use, so a change
// to a generator has to be carried into its check.
constexpr int kRoutes = 40, kStopsPerRoute = 50, kTripsPerRoute = 14;

// Both the stop_id and, in the fare rules, the zone: route 20, stop 49 is S20_49.
QString stopId(int route, int k) { return QStringLiteral("S%1_%2").arg(route).arg(k); }

// Builds the tables as strings in memory. With 40 routes that is 40 x 50 x 49 = 98 000 fare rules
// and 40 x 14 x 50 = 28 000 stop times.
FeedFiles realSizeFeed() {
    QString stops = "stop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station\n";
    QString routes = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    QString trips = "route_id,service_id,trip_id\n";
    QString times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    QString attributes = "fare_id,price,currency_type,payment_method,transfers\n";
    QString rules = "fare_id,route_id,origin_id,destination_id\n";
    // The fare id carries its price, so a rule can name its fare without a lookup. The range has
    // to cover every price the rules below produce.
    for (int price = 100; price <= 1500; price += 10)
        attributes += QStringLiteral("F%1,%1,JPY,0,0\n").arg(price);
    for (int r = 1; r <= kRoutes; ++r) {
        routes += QStringLiteral("R%1,A,%1,市内線第%1系統,3\n").arg(r);
        for (int k = 1; k <= kStopsPerRoute; ++k) {
            // Every other stop is a platform whose zone is its parent's; the
            // zone is the stop id, as GTFS-JP feeds give it.
            const QString id = stopId(r, k),
                          name = QStringLiteral("停留所%1丁目%2番地前").arg(r).arg(k);
            // The station's own id gets a P in front but its zone does not, so a fare rule that
            // names S1_1 fits the platform through its parent PS1_1 just as it fits a plain stop
            // such as S1_2.
            if (k % 2) {
                stops += QStringLiteral("P%1,%2,35.0,139.0,%1,1,\n").arg(id, name);
                stops += QStringLiteral("%1,%2,35.0,139.0,,0,P%1\n").arg(id, name);
            } else {
                stops += QStringLiteral("%1,%2,35.0,139.0,%1,0,\n").arg(id, name);
            }
        }
        for (int a = 1; a <= kStopsPerRoute; ++a) {
            for (int b = a + 1; b <= kStopsPerRoute; ++b) {
                // Stops 49 and 50 are one apart and cost 110, the value convertOne() looks for.
                // The longest ride, 49 stops, costs 590, so the cap of 1500 does not come into
                // play with 50 stops.
                const int price = std::min(1500, 100 + 10 * (b - a));
                const QString za = stopId(r, a), zb = stopId(r, b);
                rules += QStringLiteral("F%1,R%2,%3,%4\n").arg(price).arg(r).arg(za, zb);
                // The two-argument arg() fills the lowest markers left, %3 with za and %4 with zb,
                // wherever they stand; swapping them in the pattern gives the return direction.
                rules += QStringLiteral("F%1,R%2,%4,%3\n").arg(price).arg(r).arg(za, zb);
            }
        }
        for (int t = 1; t <= kTripsPerRoute; ++t) {
            const QString trip = QStringLiteral("R%1T%2").arg(r).arg(t);
            trips += QStringLiteral("R%1,WD,%2\n").arg(r).arg(trip);
            // One minute per stop, 07:01 to 07:50. The remainder changes nothing while a route has
            // fewer than 60 stops.
            for (int k = 1; k <= kStopsPerRoute; ++k)
                times += QStringLiteral("%1,07:%2:00,07:%2:00,%3,%4\n")
                             .arg(trip)
                             .arg(k % 60, 2, 10, QChar('0'))
                             .arg(stopId(r, k))
                             .arg(k);
        }
    }
    return {{"stops.txt", stops.toUtf8()},
            {"routes.txt", routes.toUtf8()},
            {"trips.txt", trips.toUtf8()},
            {"stop_times.txt", times.toUtf8()},
            {"fare_attributes.txt", attributes.toUtf8()},
            {"fare_rules.txt", rules.toUtf8()}};
}

struct Feeds {
    QTemporaryDir dir;
    // Initialised from dir, which therefore has to stay declared before them.
    QString folder = dir.filePath("feed"), zip = dir.filePath("feed.zip");
    Feeds() {
        const FeedFiles files = realSizeFeed();
        writeFeedFolder(folder, files);
        writeFeedZip(zip, files);
        // An unset variable reads as an empty string, and then nothing is written outside the
        // temporary directory.
        const QString keep = qEnvironmentVariable("MILNEA_BENCH_GTFS_FEED");
        if (!keep.isEmpty()) {
            writeFeedFolder(keep + "/feed", files);
            writeFeedZip(keep + "/feed.zip", files);
        }
    }
};

Feeds& feeds() {
    // The benchmark library may call a benchmark function several times to settle its iteration
    // count; the static keeps the feed from being generated again.
    static Feeds f;
    return f;
}

void reportPeak(benchmark::State& state) {
    rusage usage{};
    // ru_maxrss is the highest resident size of the whole process so far, in kilobytes on Linux.
    // It never falls, so it also holds the feed's generation and any benchmark run earlier; run
    // one benchmark alone to judge its own peak.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void convertOne(benchmark::State& state, const QString& path) {
    QString error;
    for (auto _ : state) {
        // Opened inside the loop, so each pass pays for opening the feed as well as for the
        // conversion.
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, &error);
        const Gtfs::Conversion c = Gtfs::convertRoute(*feed, "R20");
        // A fast wrong answer must not count as a result: one record per stop is expected, and in
        // the last one the fare from stop 49 to stop 50, 100 + 10 x 1 = 110.
        if (!c.error.isEmpty() || !c.warnings.isEmpty() || c.records.size() != kStopsPerRoute ||
            c.records.back().data(49) != 110)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(c.records.data());
    }
    reportPeak(state);
}

void BM_GtfsConvertRoute_Zip(benchmark::State& state) { convertOne(state, feeds().zip); }
BENCHMARK(BM_GtfsConvertRoute_Zip)->Unit(benchmark::kMillisecond);

void BM_GtfsConvertRoute_Folder(benchmark::State& state) { convertOne(state, feeds().folder); }
BENCHMARK(BM_GtfsConvertRoute_Folder)->Unit(benchmark::kMillisecond);

void BM_GtfsListRoutes_Zip(benchmark::State& state) {
    QString error;
    for (auto _ : state) {
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(feeds().zip, &error);
        const Gtfs::Listing l = Gtfs::listRoutes(*feed);
        if (l.routes.size() != kRoutes) state.SkipWithError("listing failed");
    }
    reportPeak(state);
}
BENCHMARK(BM_GtfsListRoutes_Zip)->Unit(benchmark::kMillisecond);

// --- the largest feeds ---------------------------------------------------------

constexpr int kPoles = 2000, kBigRoutes = 500, kBigStops = 46, kBigTrips = 4;

// Zero-padded to seven digits, so all ids have the same length: pole 1 is pole_0000001_01. The
// same text serves as stop id and zone id.
QByteArray pole(int k) { return QStringLiteral("pole_%1_01").arg(k, 7, 10, QChar('0')).toLatin1(); }
QByteArray bigRoute(int r) {
    return QStringLiteral("route_%1").arg(r, 4, 10, QChar('0')).toLatin1();
}
// Stays within 1 to kPoles. Neighbouring stops are three poles apart, so the 46 stops of a route
// span 135 poles and none repeats: route 1 runs from pole 8 to pole 143. Different routes may
// share poles.
int bigStop(int r, int k) { return (r * 7 + k * 3) % kPoles + 1; }
// Depends only on the distance, so both directions cost the same: 180 between neighbours, 170 + 10
// x 45 = 620 from end to end.
int bigPrice(int a, int b) { return 170 + 10 * std::abs(a - b); }

// Written a route at a time, so that the benchmark's own peak stays that of the reader.
struct LargeFeed {
    QTemporaryDir dir;
    QString folder = dir.filePath("large"), zip = dir.filePath("large.zip");
    double fareRulesMB = 0;
    qint64 ruleCount = 0;

    LargeFeed() {
        QDir().mkpath(folder);
        const auto file = [this](const char* name) {
            auto f = std::make_unique<QFile>(QDir(folder).filePath(name));
            f->open(QIODevice::WriteOnly);
            // The mark stands directly before the first column name, which matches only once a
            // reader has dropped it.
            f->write("\xEF\xBB\xBF");  // as published: a BOM and CR LF
            return f;
        };
        auto stops = file("stops.txt"), routes = file("routes.txt"), trips = file("trips.txt"),
             times = file("stop_times.txt"), attributes = file("fare_attributes.txt"),
             rules = file("fare_rules.txt"), agency = file("agency.txt");
        agency->write("agency_id,agency_name\r\nA,大規模交通\r\n");
        stops->write("stop_id,stop_name,stop_lat,stop_lon,zone_id\r\n");
        for (int k = 1; k <= kPoles; ++k)
            stops->write(pole(k) + "," + QStringLiteral("停留所%1番").arg(k).toUtf8() +
                         ",35.0,139.0," + pole(k) + "\r\n");
        attributes->write("fare_id,price,currency_type,payment_method,transfers\r\n");
        // Every price that bigPrice() can give for two stops of a route must be in this range, or
        // a rule would name a fare that does not exist.
        for (int price = 170; price <= 170 + 10 * kPoles; price += 10)
            attributes->write(QStringLiteral("fare_%1_yen,%1,JPY,0,0\r\n").arg(price).toLatin1());
        routes->write("route_id,agency_id,route_short_name,route_long_name,route_type\r\n");
        trips->write("route_id,service_id,trip_id,trip_headsign,direction_id\r\n");
        times->write("trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n");
        rules->write("fare_id,route_id,origin_id,destination_id,contains_id\r\n");
        for (int r = 1; r <= kBigRoutes; ++r) {
            routes->write(bigRoute(r) + "," + "A," + QByteArray::number(r) + "," +
                          QStringLiteral("第%1系統").arg(r).toUtf8() + ",3\r\n");
            // Collects one route's 46 x 45 = 2070 rules for a single write; over 500 routes that
            // makes 1 035 000.
            QByteArray block;
            for (int a = 0; a < kBigStops; ++a) {
                for (int b = 0; b < kBigStops; ++b) {
                    if (a == b) continue;
                    block += "fare_" + QByteArray::number(bigPrice(a, b)) + "_yen," + bigRoute(r) +
                             "," + pole(bigStop(r, a)) + "," + pole(bigStop(r, b)) + ",\r\n";
                    ++ruleCount;
                }
            }
            rules->write(block);
            for (int t = 1; t <= kBigTrips; ++t) {
                const QByteArray trip = bigRoute(r) + "_" + QByteArray::number(t);
                trips->write(bigRoute(r) + ",WD," + trip + ",終点行," + QByteArray::number(t % 2) +
                             "\r\n");
                for (int k = 0; k < kBigStops; ++k) {
                    // Trips 1 to 4 start at 07:00 to 10:00, one minute per stop; with 46 stops the
                    // minute ends at 45 and needs no carry.
                    const QByteArray at = QStringLiteral("%1:%2:00")
                                              .arg(6 + t, 2, 10, QChar('0'))
                                              .arg(k, 2, 10, QChar('0'))
                                              .toLatin1();
                    // Even trips run the route backwards: k = 0 is stop 45. The sequence number
                    // still rises with k, as it follows the trip and not the route.
                    const int stop = t % 2 ? k : kBigStops - 1 - k;
                    times->write(trip + "," + at + "," + at + "," + pole(bigStop(r, stop)) + "," +
                                 QByteArray::number(k + 1) + "\r\n");
                }
            }
        }
        fareRulesMB = static_cast<double>(rules->size()) / 1e6;
        // Closing flushes what QFile still buffers. It must come before zipFolder() and the
        // copies, which read the files by name and could otherwise miss their ends.
        for (auto* f : {&stops, &routes, &trips, &times, &attributes, &rules, &agency})
            (*f)->close();
        zipFolder();
        const QString keep = qEnvironmentVariable("MILNEA_BENCH_GTFS_FEED");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep + "/large");
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                QFile::copy(QDir(folder).filePath(name), keep + "/large/" + name);
            QFile::copy(zip, keep + "/large.zip");
        }
    }

    // Streamed from the files at zip_close, never held whole.
    void zipFolder() {
        int code = 0;
        zip_t* archive =
            zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        // The archive lies beside the folder, not in it, so it does not list itself. Entries carry
        // bare file names, without a directory.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            // Start 0 and length -1 take the whole file. Once added, the source belongs to the
            // archive, so it is not freed here.
            zip_source_t* source = zip_source_file(
                archive, QFile::encodeName(QDir(folder).filePath(name)).constData(), 0, -1);
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        }
        zip_close(archive);
    }
};

LargeFeed& largeFeed() {
    static LargeFeed f;
    return f;
}

void convertLarge(benchmark::State& state, const QString& path) {
    QString error;
    // The files are written in route order, so the middle route of 500 has about half of the rules
    // before it and half after it.
    const int r = 250;
    for (auto _ : state) {
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, &error);
        const Gtfs::Conversion c = Gtfs::convertRoute(*feed, QString::fromLatin1(bigRoute(r)));
        // The last record must hold the fare from the first stop, bigPrice(0, 45) = 620.
        if (!c.error.isEmpty() || !c.warnings.isEmpty() || c.records.size() != kBigStops ||
            c.records.back().data(1) != bigPrice(0, kBigStops - 1))
            state.SkipWithError(
                qPrintable("conversion failed: " + c.error + c.warnings.join(QChar(0x20))));
        benchmark::DoNotOptimize(c.records.data());
    }
    state.counters["fare_rules_MB"] = largeFeed().fareRulesMB;
    state.counters["rules"] = static_cast<double>(largeFeed().ruleCount);
    reportPeak(state);
}

void BM_GtfsLargeConvertRoute_Zip(benchmark::State& state) { convertLarge(state, largeFeed().zip); }
BENCHMARK(BM_GtfsLargeConvertRoute_Zip)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GtfsLargeConvertRoute_Folder(benchmark::State& state) {
    convertLarge(state, largeFeed().folder);
}
BENCHMARK(BM_GtfsLargeConvertRoute_Folder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GtfsLargeListRoutes_Zip(benchmark::State& state) {
    QString error;
    const QString zip = largeFeed().zip;  // made before the clock starts
    for (auto _ : state) {
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(zip, &error);
        const Gtfs::Listing l = Gtfs::listRoutes(*feed);
        // Checking the last route's longest trip, 46 stops, shows that the listing covered the
        // trips of the final route too.
        if (l.routes.size() != kBigRoutes || l.routes.back().longestTrip != kBigStops)
            state.SkipWithError("listing failed");
    }
    reportPeak(state);
}
BENCHMARK(BM_GtfsLargeListRoutes_Zip)->Unit(benchmark::kMillisecond);

}  // namespace
