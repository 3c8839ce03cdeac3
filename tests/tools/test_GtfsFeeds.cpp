// Feeds as operators publish them: Fares v2, readings in both layouts of
// translations.txt, timetables, BOM and CR LF, and the bounds on what a
// damaged or hostile feed can make the reader hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "Gtfs.h"
#include "GtfsFixture.h"
#include "ToolRun.h"
#include "core/FareFile.h"
#include "core/ride/Timetable.h"
#include "platform/Cp932.h"

namespace {

// Ends the last line with a line break too, so a test can append a further row to a file with a
// plain +=.
QByteArray rows(const QStringList& lines) { return (lines.join('\n') + '\n').toUtf8(); }

// Three stops on one trip, with two more trips the other way; each stop its
// own fare zone (per pole). No fares and no translations yet.
FeedFiles baseFeed() {
    // The later tests count on this feed's details: stop and trip ids, the order of rows, and the
    // line numbers they give in error messages. Check the expectations below when adding or moving
    // a row.
    FeedFiles f;
    f["agency.txt"] = rows({"agency_id,agency_name", "K,北浜交通"});
    // Neither route has a route_long_name. The long names that the chooser test expects can
    // therefore come only from routes_jp.txt below.
    f["routes.txt"] =
        rows({"route_id,agency_id,route_short_name,route_long_name", "R1,K,5,", "R2,K,快速,"});
    // R1 has a via stop and R2 leaves it empty, which gives one name with a "経由" part and one
    // without.
    f["routes_jp.txt"] = rows({"route_id,route_update_date,origin_stop,via_stop,destination_stop",
                               "R1,20240401,北浜駅,港町,岬の湯", "R2,20240401,北浜駅,,岬の湯"});
    // UP1 stands before UP2 although it leaves much later, and DN1 stands between them. A listing
    // in file order would therefore fail the chooser test.
    f["trips.txt"] =
        rows({"route_id,service_id,trip_id,trip_headsign,direction_id", "R1,WD,UP1,岬の湯行,0",
              "R1,WD,DN1,北浜駅行,1", "R1,WD,UP2,岬の湯行,0", "R2,WD,X1,岬の湯行,0"});
    // ST1 is the station above pole A1. Trips call at A1, while the Fares v2 area and some
    // translations name ST1, so those tests pass only if the reader goes from a pole to its
    // parent.
    f["stops.txt"] =
        rows({"stop_id,stop_name,zone_id,parent_station,location_type", "ST1,北浜駅,,,1",
              "A1,北浜駅,ZA1,ST1,0", "A2,港町,ZA2,,0", "A3,岬の湯,ZA3,,0"});
    f["stop_times.txt"] = rows(
        {"trip_id,arrival_time,departure_time,stop_id,stop_sequence", "UP1,24:50:00,24:50:00,A1,1",
         "UP1,,,A2,2", "UP1,25:10:00,25:12:00,A3,3", "DN1,06:00:00,06:00:00,A3,1",
         "DN1,06:20:00,06:20:00,A1,2", "UP2,7:05:00,7:05:00,A1,1", "UP2,07:15:00,07:15:00,A3,2",
         "X1,08:00:00,08:00:00,A1,1", "X1,08:30:00,08:30:00,A3,2"});
    return f;
}

// Each rule is a row of fare_id, route_id, origin_id, destination_id, and an empty field leaves
// that condition open. "F160,,," thus gives 160 yen for each pair of stops on each route. The fare
// ids carry their price, so the expected numbers can be read off the rules.
FeedFiles faresV1(FeedFiles f, const QStringList& rules) {
    f["fare_attributes.txt"] =
        rows({"fare_id,price,currency_type", "F160,160,JPY", "F230,230,JPY", "F290,290,JPY"});
    f["fare_rules.txt"] = rows(QStringList{"fare_id,route_id,origin_id,destination_id"} + rules);
    return f;
}

// Every file with a byte-order mark and CR LF line ends.
FeedFiles windowsStyle(FeedFiles f) {
    // The copy is what replace() changes; the result then goes back into the map. Input must have
    // bare LF line ends, as rows() makes them, because an existing CR LF would become CR CR LF.
    for (auto& [name, bytes] : f) bytes = "\xEF\xBB\xBF" + QByteArray(bytes).replace("\n", "\r\n");
    return f;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own empty
// folder and with the counter at 0.
struct FeedTest : ::testing::Test {
    QTemporaryDir dir;

    // Takes a feed through the whole path: write it to disk, open it, convert one trip. The checks
    // are EXPECT_ because ASSERT_ macros work only in functions that return void.
    Gtfs::Conversion convert(const FeedFiles& files, const QString& route = "R1",
                             const QString& trip = "UP1") {
        // Each call gets a new folder, "1", "2" and so on, so files of an earlier feed cannot leak
        // into the next.
        const QString folder = dir.filePath(QString::number(++feeds));
        EXPECT_TRUE(writeFeedFolder(folder, files));
        QString error;
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(folder, &error);
        EXPECT_TRUE(feed) << error.toStdString();
        return Gtfs::convertRoute(*feed, route, trip);
    }
    // After a call to convert() this is the name of the folder it wrote, which the readings test
    // uses to run the tool on the same feed.
    int feeds = 0;
};

// Data(1..) of stops 2 and 3.
using Fares = std::vector<std::vector<int>>;
// The fare from stop i to stop j stands in the record of j, the later stop, at values[i]. The
// first stop has nothing before it, so the loop starts at 1. For three stops, {{160}, {290, 230}}
// means 160 from stop 1 to 2, 290 from 1 to 3 and 230 from 2 to 3.
Fares faresOf(const std::vector<StopRecord>& records) {
    Fares out;
    for (size_t j = 1; j < records.size(); ++j) {
        out.emplace_back();
        for (size_t i = 0; i < j; ++i) out.back().push_back(records[j].values[i]);
    }
    return out;
}

TEST_F(FeedTest, FareRulesOfEveryShapeFindTheirPairs) {
    // A pair that no rule covers is expected as 0. In the case where the route's rule beats a
    // general one, both rules fit ZA1 to ZA2; F160 wins because it names R1, although F290 stands
    // first, and the two pairs ending at ZA3 have no rule and stay 0.
    struct Case {
        const char* what;
        QStringList rules;
        Fares expect;
    } cases[] = {
        {"per-pole zones, route's own rules",
         {"F160,R1,ZA1,ZA2", "F290,R1,ZA1,ZA3", "F160,R1,ZA2,ZA3"},
         {{160}, {290, 160}}},
        {"rules without route_id",
         {"F160,,ZA1,ZA2", "F290,,ZA1,ZA3", "F230,,ZA2,ZA3"},
         {{160}, {290, 230}}},
        {"the route's rule beats a general one",
         {"F290,,ZA1,ZA2", "F160,R1,ZA1,ZA2"},
         {{160}, {0, 0}}},
        {"origin only", {"F230,R1,ZA1,", "F160,R1,ZA2,"}, {{230}, {230, 160}}},
        {"destination only", {"F160,R1,,ZA2", "F290,R1,,ZA3"}, {{160}, {290, 290}}},
        {"an exact pair beats an open one", {"F230,R1,ZA1,", "F160,R1,ZA1,ZA2"}, {{160}, {230, 0}}},
        {"another route's rules are not used",
         {"F160,R2,ZA1,ZA2", "F230,R1,,"},
         {{230}, {230, 230}}},
    };
    for (const Case& c : cases) {
        // Runs with a byte-order mark and CR LF, so each rule shape also proves that the mark does
        // not stick to the first column name nor the CR to the last field.
        const Gtfs::Conversion r = convert(windowsStyle(faresV1(baseFeed(), c.rules)));
        ASSERT_TRUE(r.error.isEmpty()) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(faresOf(r.records), c.expect) << c.what;
        // The feed names no fare media, so no separate IC fares may appear.
        EXPECT_TRUE(r.icRecords.empty()) << c.what;
    }
}

TEST_F(FeedTest, FaresV2GiveTheCashAndTheIcFare) {
    FeedFiles f = baseFeed();
    // AR1 holds the station and not the pole. AR9 names a stop that stops.txt does not have, which
    // must not make the conversion fail.
    f["stop_areas.txt"] = rows({"area_id,stop_id", "AR1,ST1", "AR2,A2", "AR3,A3", "AR9,A9"});
    // Ties R1 to N1, so the rule for N2 must not apply to it even though that rule has the highest
    // priority of all, 5.
    f["route_networks.txt"] = rows({"network_id,route_id", "N1,R1", "N2,R2"});
    f["fare_media.txt"] =
        rows({"fare_media_id,fare_media_name,fare_media_type", "cash,現金,0", "ic,ICカード,2"});
    // P200 and P300 have one row per medium under the same product id, so the reader must keep
    // both prices apart. P250 names no medium and serves for both.
    f["fare_products.txt"] =
        rows({"fare_product_id,fare_product_name,fare_media_id,amount,currency",
              "P200,200円,cash,200,JPY", "P200,200円,ic,198,JPY", "P300,300円,cash,300,JPY",
              "P300,300円,ic,297,JPY", "P250,250円,,250,JPY", "P999,999円,cash,999,JPY"});
    // The rule with all conditions open fits each pair as well, at priority 0. If priorities were
    // ignored, 999 could turn up in place of the real fares.
    f["fare_leg_rules.txt"] =
        rows({"leg_group_id,network_id,from_area_id,to_area_id,fare_product_id,rule_priority",
              // The station's area reaches its pole A1; a catch-all of lower
              // priority and another network's rule lose.
              "g,N1,AR1,AR2,P200,1", "g,N1,AR1,AR3,P300,1", "g,N1,AR2,AR3,P250,1", "g,,,,P999,0",
              "g,N2,AR1,AR2,P999,5"});
    const Gtfs::Conversion r = convert(f);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // From A1 to A2 the cash price of P200, from A1 to A3 that of P300, and from A2 to A3 the
    // price of P250.
    EXPECT_EQ(faresOf(r.records), (Fares{{200}, {300, 250}}));
    // A product without an IC price is paid the same by card.
    EXPECT_EQ(faresOf(r.icRecords), (Fares{{198}, {297, 250}}));

    // Written beside the cash fares; a later import without IC fares removes them.
    const QString folder = dir.filePath("v2");
    ASSERT_TRUE(writeFeedFolder(folder, f));
    const QString out = dir.filePath("5.hy3");
    ASSERT_EQ(hy3tool({"gtfs", folder, "R1", out}).status, 0);
    // The IC file takes its name from the output, 5.hy3 giving 5ic.hy3.
    EXPECT_TRUE(QFile::exists(dir.filePath("5ic.hy3")));
    const QString v1 = dir.filePath("v1");
    ASSERT_TRUE(writeFeedFolder(v1, faresV1(baseFeed(), {"F160,,,"})));
    // Writes to the same output path as before. If the old 5ic.hy3 stayed, card fares of the
    // earlier feed would stand beside the cash fares of the new one.
    ASSERT_EQ(hy3tool({"gtfs", v1, "R1", out}).status, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("5ic.hy3")));
}

TEST_F(FeedTest, NamesOperatorsAndTripsForTheChooser) {
    const QString folder = dir.filePath("feed");
    ASSERT_TRUE(writeFeedFolder(folder, windowsStyle(faresV1(baseFeed(), {"F160,,,"}))));
    QString error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(folder, &error);
    ASSERT_TRUE(feed);
    const Gtfs::Listing listing = Gtfs::listRoutes(*feed);
    ASSERT_TRUE(listing.error.isEmpty()) << listing.error.toStdString();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(listing.routes.size(), 2u);
    EXPECT_EQ(listing.routes[0].longName, "北浜駅～岬の湯（港町経由）");
    EXPECT_EQ(listing.routes[1].longName, "北浜駅～岬の湯");
    EXPECT_EQ(listing.routes[0].agency, "北浜交通");
    // UP1, DN1 and UP2 count for R1 in both directions; X1 belongs to R2. The longest of the three
    // is UP1 with 3 stops.
    EXPECT_EQ(listing.routes[0].trips, 3);
    EXPECT_EQ(listing.routes[0].longestTrip, 3);

    const Gtfs::TripListing trips = Gtfs::listTrips(*feed, "R1");
    ASSERT_TRUE(trips.error.isEmpty()) << trips.error.toStdString();
    ASSERT_EQ(trips.trips.size(), 3u);
    // By direction, then departure; the times written HH:MM:SS.
    const QStringList want{"UP2 岬の湯行 0 北浜駅 岬の湯 07:05:00 2",
                           "UP1 岬の湯行 0 北浜駅 岬の湯 24:50:00 3",
                           "DN1 北浜駅行 1 岬の湯 北浜駅 06:00:00 2"};
    for (size_t k = 0; k < trips.trips.size(); ++k) {
        const Gtfs::TripSummary& t = trips.trips[k];
        EXPECT_EQ(QStringList({t.id, t.headsign, QString::number(t.direction), t.firstStop,
                               t.lastStop, t.departure, QString::number(t.stops)})
                      .join(' '),
                  want[static_cast<qsizetype>(k)]);
    }
}

TEST_F(FeedTest, ReadingsFromEitherLayoutMergeIntoTheUsersTable) {
    // The last row has the language "ja" and not "ja-Hrkt", so it does not count as a reading, and
    // 岬の湯 is missing from the result expected for this layout.
    const QByteArray oldLayout =
        rows({"trans_id,lang,translation", "北浜駅,ja-Hrkt,きたはまえき", "北浜駅,en,Kitahama Sta.",
              "港町,ja-Hrkt,みなとまち", "岬の湯,ja,みさきのゆ"});
    // The row for the routes table carries the record id A2, the same as a stop. Its text must not
    // be taken as that stop's reading.
    const QByteArray currentLayout = rows(
        {"table_name,field_name,language,translation,record_id,record_sub_id,field_value",
         // By the station's id, by the pole's own id, and by the name.
         "stops,stop_name,ja-Hrkt,きたはまえき,ST1,,", "stops,stop_name,en,Kitahama Sta.,ST1,,",
         "stops,stop_name,ja-Hrkt,みなとまち,A2,,", "stops,stop_name,ja-Hrkt,みさきのゆ,,,岬の湯",
         "routes,route_long_name,ja-Hrkt,ちがう,A2,,"});
    for (const QByteArray& translations : {oldLayout, currentLayout}) {
        FeedFiles f = faresV1(baseFeed(), {"F160,,,"});
        f["translations.txt"] = translations;
        const QString folder = dir.filePath("feed");
        ASSERT_TRUE(writeFeedFolder(folder, f));
        const QString tape = dir.filePath("readings.csv");
        // The user's own line for 港町 and an unrelated one stay as they were.
        QFile user(tape);
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        // The table starts in code page 932 and without a line break at its end. The result is
        // compared as UTF-8 with a break after 祝津, so the merge has to convert the old lines and
        // end the last one before it adds its own.
        user.write(Cp932::encode("港町,みなとちょう\r\n祝津,しゅくつ"));
        user.close();
        const ToolRun run =
            hy3tool({"gtfs", folder, "R1", dir.filePath("5.hy3"), "--trip", "UP1", "--tape"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_TRUE(user.open(QIODevice::ReadOnly));
        // 港町 has a reading in both layouts, みなとまち, but the user's みなとちょう stays and no second line
        // for the stop is added.
        const QString expect = translations == oldLayout
                                   ? "港町,みなとちょう\r\n祝津,しゅくつ\r\n北浜駅,きたはまえき\r\n"
                                   : "港町,みなとちょう\r\n祝津,しゅくつ\r\n北浜駅,きたはまえき\r\n"
                                     "岬の湯,みさきのゆ\r\n";
        EXPECT_EQ(QString::fromUtf8(user.readAll()), expect);
        user.close();
        const Gtfs::Conversion r = convert(f);
        // The first stop is pole A1. The old layout finds its English name by the stop's name, the
        // current one through its station ST1.
        EXPECT_EQ(r.english.front(), "Kitahama Sta.");
        // The last check of this test wants no readings.csv, so the table made in the loop has to
        // go.
        QFile::remove(tape);
    }
    // No translations.txt: no readings, and no table is made.
    const Gtfs::Conversion none = convert(faresV1(baseFeed(), {"F160,,,"}));
    ASSERT_TRUE(none.error.isEmpty());
    // One empty reading per stop, not an empty list.
    EXPECT_EQ(none.readings, std::vector<QString>(3));
    // The loop converted into folders 1 and 2 and the call above into 3, so this runs the tool on
    // the feed without translations.
    ASSERT_EQ(hy3tool({"gtfs", dir.filePath(QString::number(feeds)), "R1", dir.filePath("5.hy3"),
                       "--tape"})
                  .status,
              0);
    EXPECT_FALSE(QFile::exists(dir.filePath("readings.csv")));
}

TEST_F(FeedTest, TimetableOfTheChosenTrip) {
    const QString folder = dir.filePath("feed");
    ASSERT_TRUE(writeFeedFolder(folder, windowsStyle(faresV1(baseFeed(), {"F160,,,"}))));
    const ToolRun run = hy3tool(
        {"gtfs", folder, "R1", dir.filePath("5.hy3"), "--trip", "UP1", "--tape", "--timetable"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // UP1 has no times at 港町, so its time is put between the departure before it and the arrival
    // after it: halfway from 24:50:00 to 25:10:00 is 25:00:00. Reckoning from the last stop's
    // departure, 25:12:00, would give 25:01:00.
    QFile tt(dir.filePath("5tt.csv"));
    ASSERT_TRUE(tt.open(QIODevice::ReadOnly));
    // Past midnight as the feed gives it; the stop without times between its neighbours.
    EXPECT_EQ(QString::fromUtf8(tt.readAll()),
              "北浜駅,24:50:00,24:50:00\r\n港町,25:00:00,25:00:00\r\n岬の湯,25:10:00,25:12:00\r\n");
    // The ride reads it as written.
    const Timetable t = Timetable::readFile(dir.filePath("5tt.csv"));
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    ASSERT_EQ(t.stops.size(), 3u);
    EXPECT_EQ(t.stops[0].stop, "北浜駅");
    // Seconds count on past midnight: 24:50:00 is 89400 and does not wrap round to 00:50:00.
    EXPECT_EQ(t.stops[0].departureS, 24 * 3600 + 50 * 60);
    EXPECT_EQ(t.stops[2].arrivalS, 25 * 3600 + 10 * 60);
    QFile op(dir.filePath("5op.txt"));
    ASSERT_TRUE(op.open(QIODevice::ReadOnly));
    // The operator is asked for by the path of the fare file, whose import also left 5op.txt
    // beside it.
    EXPECT_EQ(FareFile::operatorOf(dir.filePath("5.hy3")), "北浜交通");

    FeedFiles bad = faresV1(baseFeed(), {"F160,,,"});
    bad["stop_times.txt"].replace("25:10:00,25:12:00", "25:10,25:12:00");
    const Gtfs::Conversion r = convert(bad);
    EXPECT_TRUE(r.error.contains("stop_times.txt: line 4, column 2: \"25:10\" is not a time"))
        << r.error.toStdString();
}

TEST_F(FeedTest, ProgressRisesToTheEndAndCancelStops) {
    const QString zip = dir.filePath("feed.zip");
    ASSERT_TRUE(writeFeedZip(zip, faresV1(baseFeed(), {"F160,,,"})));
    QString error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(zip, &error);
    ASSERT_TRUE(feed);
    std::vector<int> seen;
    // Returning true lets the work go on; false asks it to stop.
    const auto record = [&seen](int percent) {
        seen.push_back(percent);
        return true;
    };
    // Names no trip, so the converter has to settle on one itself.
    ASSERT_TRUE(Gtfs::convertRoute(*feed, "R1", {}, record).error.isEmpty());
    ASSERT_FALSE(seen.empty());
    // is_sorted accepts equal neighbours, so the same percentage may be reported twice but must
    // not fall.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);

    // With 0 the first report already cancels, since no percentage is below 0. With 50 the work
    // runs until a report of 50 or more. The same feed object serves all these calls, so a
    // cancelled one must leave it fit for the next.
    for (int stopAt : {0, 50}) {
        const auto cancel = [stopAt](int percent) { return percent < stopAt; };
        const Gtfs::Conversion c = Gtfs::convertRoute(*feed, "R1", {}, cancel);
        EXPECT_TRUE(c.cancelled) << stopAt;
        EXPECT_TRUE(c.records.empty()) << stopAt;
        const Gtfs::Listing l = Gtfs::listRoutes(*feed, cancel);
        EXPECT_TRUE(l.cancelled && l.routes.empty()) << stopAt;
    }
}

// What a hostile feed costs is bounded: refused quickly with a clear message.
TEST_F(FeedTest, BombsAndEndlessRowsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(FeedFiles&)> damage;
        const char* expect;
    } cases[] = {
        {"a member that unpacks past the cap",
         [](FeedFiles& f) { f["trips.txt"] += QByteArray(3 * 1024 * 1024, '\n'); },
         "trips.txt: the file unpacks to more than 2 MiB"},
        {"a quoted field of line breaks",
         [](FeedFiles& f) {
             f["routes.txt"] += "R3,K,3,\"" + QByteArray(1500 * 1024, '\n') + "\"\n";
         },
         "routes.txt: line 4: a row longer than 1048576 characters"},
        {"many short quoted fields in one row",
         [](FeedFiles& f) {
             QByteArray row = "R3,K";
             for (int k = 0; k < 4000; ++k) row += ",\"" + QByteArray(400, '\n') + '"';
             f["routes.txt"] += row + '\n';
         },
         "routes.txt: line 4: a row longer than"},
    };
    for (const Case& c : cases) {
        // Starts from an undamaged feed each time, so the damage of one case does not show in the
        // next.
        FeedFiles files = faresV1(baseFeed(), {"F160,,,"});
        c.damage(files);
        const QString zip = dir.filePath("bomb.zip");
        ASSERT_TRUE(writeFeedZip(zip, files));
        QString error;
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(zip, &error);
        ASSERT_TRUE(feed);
        // Lowered before the first listing so that a member of 3 MiB is enough to pass the cap.
        // The limit stands in the expected message.
        feed->setMemberCap(2 * 1024 * 1024);
        const Gtfs::Listing listing = Gtfs::listRoutes(*feed);
        EXPECT_TRUE(listing.error.contains(c.expect))
            << c.what << ": " << listing.error.toStdString();
        // Listing and converting must both refuse, as either may be the first to read the damaged
        // file.
        EXPECT_TRUE(Gtfs::convertRoute(*feed, "R1").error.contains(c.expect)) << c.what;
    }
}

TEST_F(FeedTest, SpeaksJapaneseInAJapaneseLocale) {
    const QString folder = dir.filePath("feed");
    ASSERT_TRUE(writeFeedFolder(folder, faresV1(baseFeed(), {"F160,,,"})));
    // The cases run in order and build on each other: "check" reads the o.hy3 that the import
    // before it wrote. Status 1 is a command that failed, 2 a command line that lacks arguments.
    struct Case {
        QStringList args;
        const char* locale;
        int status;
        const char* expect;
    } cases[] = {
        {{"gtfs", folder, "R9", dir.filePath("o.hy3")}, "ja_JP.UTF-8", 1, "路線「R9」がありません"},
        {{"gtfs", folder, "R9", dir.filePath("o.hy3")},
         "en_US.UTF-8",
         1,
         "there is no route \"R9\""},
        {{"gtfs"}, "ja_JP.UTF-8", 2, "使い方:"},
        {{"gtfs", folder, "R1", dir.filePath("o.hy3")},
         "ja_JP.UTF-8",
         0,
         "警告: 運賃の規則がない停留所の組"},
        {{"check", dir.filePath("o.hy3")},
         "ja_JP.UTF-8",
         0,
         "停留所 3 か所。区間 1～2 を設定できます"},
        {{"import", dir.filePath("bad.csv"), dir.filePath("b.hy3")},
         "ja_JP.UTF-8",
         1,
         "1 行目: 見出しは StopName,TicketNo"},
    };
    QFile csv(dir.filePath("bad.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Name,Ticket\n");
    csv.close();
    FeedFiles missing = faresV1(baseFeed(), {"F160,R1,ZA1,ZA2"});
    // Replaces the feed written at the start before any command runs. Only the pair ZA1 to ZA2 has
    // a rule now, which brings up the warning about pairs without one.
    ASSERT_TRUE(writeFeedFolder(folder, missing));
    for (const Case& c : cases) {
        const ToolRun run = hy3tool(c.args, QString::fromLatin1(c.locale));
        EXPECT_EQ(run.status, c.status) << c.expect;
        // Looks in both streams, because messages and reports need not come out on the same one.
        EXPECT_TRUE(QString::fromUtf8(run.err + run.out).contains(QString::fromUtf8(c.expect)))
            << c.expect << ": " << run.err.toStdString() << run.out.toStdString();
    }
}

}  // namespace
