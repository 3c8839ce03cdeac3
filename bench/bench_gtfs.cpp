// hy3tool gtfs on a feed of a real operator's size: fare_rules.txt about 2 MB
// (every stop pair of 40 routes of 50 stops, both ways), stop_times.txt about
// 1 MB. Goal: one route converted in under 1 s and under 100 MB.
// MILNEA_BENCH_GTFS_FEED=DIR also writes the feed there (feed.zip and feed/),
// to measure the tool itself with /usr/bin/time -v.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTemporaryDir>

#include "Gtfs.h"
#include "GtfsFixture.h"

namespace {

constexpr int kRoutes = 40, kStopsPerRoute = 50, kTripsPerRoute = 14;

QString stopId(int route, int k) { return QStringLiteral("S%1_%2").arg(route).arg(k); }

FeedFiles realSizeFeed() {
    QString stops = "stop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station\n";
    QString routes = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    QString trips = "route_id,service_id,trip_id\n";
    QString times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    QString attributes = "fare_id,price,currency_type,payment_method,transfers\n";
    QString rules = "fare_id,route_id,origin_id,destination_id\n";
    for (int price = 100; price <= 1500; price += 10)
        attributes += QStringLiteral("F%1,%1,JPY,0,0\n").arg(price);
    for (int r = 1; r <= kRoutes; ++r) {
        routes += QStringLiteral("R%1,A,%1,市内線第%1系統,3\n").arg(r);
        for (int k = 1; k <= kStopsPerRoute; ++k) {
            // Every other stop is a platform whose zone is its parent's; the
            // zone is the stop id, as GTFS-JP feeds give it.
            const QString id = stopId(r, k),
                          name = QStringLiteral("停留所%1丁目%2番地前").arg(r).arg(k);
            if (k % 2) {
                stops += QStringLiteral("P%1,%2,35.0,139.0,%1,1,\n").arg(id, name);
                stops += QStringLiteral("%1,%2,35.0,139.0,,0,P%1\n").arg(id, name);
            } else {
                stops += QStringLiteral("%1,%2,35.0,139.0,%1,0,\n").arg(id, name);
            }
        }
        for (int a = 1; a <= kStopsPerRoute; ++a) {
            for (int b = a + 1; b <= kStopsPerRoute; ++b) {
                const int price = std::min(1500, 100 + 10 * (b - a));
                const QString za = stopId(r, a), zb = stopId(r, b);
                rules += QStringLiteral("F%1,R%2,%3,%4\n").arg(price).arg(r).arg(za, zb);
                rules += QStringLiteral("F%1,R%2,%4,%3\n").arg(price).arg(r).arg(za, zb);
            }
        }
        for (int t = 1; t <= kTripsPerRoute; ++t) {
            const QString trip = QStringLiteral("R%1T%2").arg(r).arg(t);
            trips += QStringLiteral("R%1,WD,%2\n").arg(r).arg(trip);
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
    QString folder = dir.filePath("feed"), zip = dir.filePath("feed.zip");
    Feeds() {
        const FeedFiles files = realSizeFeed();
        writeFeedFolder(folder, files);
        writeFeedZip(zip, files);
        const QString keep = qEnvironmentVariable("MILNEA_BENCH_GTFS_FEED");
        if (!keep.isEmpty()) {
            writeFeedFolder(keep + "/feed", files);
            writeFeedZip(keep + "/feed.zip", files);
        }
    }
};

Feeds& feeds() {
    static Feeds f;
    return f;
}

void reportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void convertOne(benchmark::State& state, const QString& path) {
    QString error;
    for (auto _ : state) {
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, &error);
        const Gtfs::Conversion c = Gtfs::convertRoute(*feed, "R20");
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

}  // namespace
