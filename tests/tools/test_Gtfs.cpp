/*
 * Checks the conversion of a GTFS feed into a fare file and an announcement CSV. Some tests run
 * hy3tool as a separate process and look at its exit status, its error output and the files it
 * leaves; others call GtfsFeed and Gtfs directly to see records and warnings. Both start from
 * smallFeed, a feed held in memory that the fixture writes as a folder and as a zip, and that the
 * error tests damage before writing it again. Converted routes are compared with the expected
 * tables through expectRoute.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "Gtfs.h"
#include "GtfsFixture.h"
#include "Hy3Csv.h"
#include "ToolRun.h"
#include "core/FareFile.h"
#include "platform/Cp932.h"
#include "sound/TapeFile.h"

namespace {

// The last row gets the line ending too, so lines({"a", "b"}) gives "a\nb\n" and a row appended
// later with += starts on a line of its own.
QByteArray lines(const QStringList& rows, const char* end = "\n") {
    return (rows.join(QString::fromLatin1(end)) + QString::fromLatin1(end)).toUtf8();
}

// Two routes. R1's longest trip T1 runs S1 (platform of P1, zone on the
// parent), S2, S3 (platform of P3, zone on the parent, a name with 〜), S4 (a
// quoted name with a comma), S5 (its own zone before its parent's); Z3 → Z5
// has no rule. R2 runs S2, S4, S6, whose zone is its own stop id.
FeedFiles smallFeed() {
    // RefusesABrokenFeedNamingFileAndLine expects exact line and column numbers in these tables,
    // and its damage replaces exact pieces of text. Adding or moving a row or column here means
    // adjusting those cases.
    FeedFiles f;
    f["stops.txt"] =
        "\xEF\xBB\xBF" +
        lines({"stop_lat,stop_name,stop_id,location_type,parent_station,zone_id,stop_lon",
               "35.1,中央駅,P1,1,,Z1,139.1", "35.1,中央駅,S1,0,P1,,139.1",
               "35.2,市役所前,S2,0,,Z2,139.2", "35.3,県庁前,P3,1,,Z3,139.3",
               "35.3,県庁前〜北口,S3,0,P3,,139.3", "35.4,\"病院前, 東口\",S4,0,,Z4,139.4",
               "35.5,ターミナル,P5,1,,Z9,139.5", "35.5,ターミナル駅,S5,0,P5,Z5,139.5",
               "35.6,\"大学\"\"北\"\"門\",S6,0,,S6,139.6"},
              "\r\n");
    f["agency.txt"] = lines({"agency_id,agency_name,agency_url,agency_timezone",
                             "A,市営バス,https://bus.example.jp/,Asia/Tokyo"});
    f["routes.txt"] = lines({"route_id,agency_id,route_short_name,route_long_name,route_type",
                             "R1,A,1,中央駅～ターミナル駅線,3", "R2,A,2,\"市役所前, 大学線\",3"});
    f["trips.txt"] =
        lines({"service_id,trip_id,route_id", "WD,T1,R1", "WD,T2,R1", "WD,T3,R1", "WD,T4,R2"});
    // T1's rows are out of order and its sequence numbers have gaps (1, 2, 5, 3, 7), so stops must
    // be sorted by number and not taken as they come. T2 comes first but has three stops; T1 and
    // T3 both have five, and the tests expect T1, the one listed earlier.
    f["stop_times.txt"] = lines(
        {"trip_id,arrival_time,departure_time,stop_id,stop_sequence", "T2,07:00:00,07:00:00,S1,1",
         "T2,07:05:00,07:05:00,S2,2", "T2,07:09:00,07:09:00,S4,3", "T1,08:00:00,08:00:00,S1,1",
         "T1,08:05:00,08:05:00,S2,2", "T1,08:12:00,08:12:00,S4,5", "T1,08:09:00,08:09:00,S3,3",
         "T1,08:20:00,08:20:00,S5,7", "T3,09:00:00,09:00:00,S5,1", "T3,09:08:00,09:08:00,S4,2",
         "T3,09:11:00,09:11:00,S3,3", "T3,09:15:00,09:15:00,S2,4", "T3,09:20:00,09:20:00,S1,5",
         "T4,10:00:00,10:00:00,S2,1", "T4,10:06:00,10:06:00,S4,2", "T4,10:10:00,10:10:00,S6,3"});
    f["fare_attributes.txt"] =
        lines({"fare_id,price,currency_type,payment_method,transfers", "F150,150,JPY,0,0",
               "F180,180,JPY,0,0", "F200,200,JPY,0,0", "F250,250,JPY,0,0", "F999,999,JPY,0,0",
               "F130,130,JPY,0,0", "F220,220,JPY,0,0"});
    // Each F999 rule must lose: one is general, one uses contains_id, one belongs to another
    // route. A 999 in a result therefore shows that the wrong rule was picked.
    f["fare_rules.txt"] = lines(
        {"fare_id,route_id,origin_id,destination_id,contains_id",
         "F999,,Z1,Z2,",  // general, beaten by R1's own rule
         "F150,R1,Z1,Z2,", "F200,R1,Z1,Z3,", "F250,R1,Z1,Z4,",
         "F200,,Z2,Z3,",  // general, the only rule for Z2 → Z3
         "F180,R1,Z2,Z4,", "F150,R1,Z3,Z4,", "F250,R1,Z1,Z5,", "F200,R1,Z2,Z5,", "F150,R1,Z4,Z5,",
         "F999,R1,,,Z3", "F180,R2,Z2,Z4,", "F220,R2,Z2,S6,", "F130,R2,Z4,S6,", "F999,R9,Z1,Z5,"});
    return f;
}

// Data(1..) of each row of R1 (T1) and R2 (T4).
const std::vector<std::vector<int>> kR1Fares{
    {}, {150}, {200, 200}, {250, 180, 150}, {250, 200, 0, 150}};
// The feed writes the third name with a wave dash (U+301C). Here it has the fullwidth tilde
// (U+FF5E), the character that code page 932 holds for it, so the conversion must swap them.
const QStringList kR1Names{"中央駅", "市役所前", "県庁前～北口", "病院前, 東口", "ターミナル駅"};
// Row j lists the fares to stop j from stops 1 to j-1, so the first row is empty. The third row
// here reads Z2 → S6 at 220, then Z4 → S6 at 130.
const std::vector<std::vector<int>> kR2Fares{{}, {180}, {220, 130}};
const QStringList kR2Names{"市役所前", "病院前, 東口", "大学\"北\"門"};

// Needs one fares row for each name. A wrong record count ends this helper before anything is
// indexed, but the calling test goes on.
void expectRoute(const std::vector<StopRecord>& records, const QStringList& names,
                 const std::vector<std::vector<int>>& fares) {
    ASSERT_EQ(records.size(), static_cast<size_t>(names.size()));
    for (size_t j = 0; j < records.size(); ++j) {
        const StopRecord& r = records[j];
        EXPECT_EQ(r.stopName, names[static_cast<qsizetype>(j)]);
        EXPECT_EQ(r.ticketNumber, static_cast<int>(j + 1));
        for (int i = 1; i <= StopRecord::kDataCount; ++i) {
            // Data is counted from 1 and the vector from 0. Cells past the listed fares must be 0,
            // so a stray value anywhere in the row is caught too.
            const int want = i <= static_cast<int>(fares[j].size()) ? fares[j][i - 1] : 0;
            EXPECT_EQ(r.data(i), want) << "row " << j + 1 << ", Data(" << i << ")";
        }
    }
}

std::vector<StopRecord> readFareFile(const QString& path) {
    FareFile::Reader reader(path);
    return reader.readRecords();
}

struct GtfsTest : ::testing::Test {
    // Must stay ahead of folder and zip, whose initialisers use it. The directory and all that the
    // test wrote in it go away with the fixture.
    QTemporaryDir dir;
    QString folder = dir.filePath("feed"), zip = dir.filePath("feed.zip");
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-written feed.
        ASSERT_TRUE(writeFeedFolder(folder, smallFeed()));
        ASSERT_TRUE(writeFeedZip(zip, smallFeed(), "gtfs-jp"));  // packed in a folder
    }
};

TEST_F(GtfsTest, ListsBothRoutesFromFolderAndZip) {
    for (const QString& feed : {folder, zip}) {
        const ToolRun run = hy3tool({"gtfs", feed});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // R1 counts the trips T1, T2 and T3, and the 5 stops are those of its longest trip.
        EXPECT_EQ(QString::fromUtf8(run.out),
                  "route_id\tshort_name\tlong_name\ttrips\tstops\tagency\n"
                  "R1\t1\t中央駅～ターミナル駅線\t3\t5\t市営バス\n"
                  "R2\t2\t市役所前, 大学線\t1\t3\t市営バス\n");
    }
}

TEST_F(GtfsTest, ConvertsEachRouteWithItsFaresAndAnnouncements) {
    for (const QString& feed : {folder, zip}) {
        // Both passes write to the same paths, so the second one also checks that an existing fare
        // file is replaced.
        const QString r1 = dir.filePath("12.hy3"), r2 = dir.filePath("7.hy3");
        const ToolRun one = hy3tool({"gtfs", feed, "R1", r1, "--tape"});
        EXPECT_EQ(one.status, 0) << one.err.toStdString();
        expectRoute(readFareFile(r1), kR1Names, kR1Fares);
        // The missing pair and the contains_id rule are each said once.
        const QString warnings = QString::fromUtf8(one.err);
        // Warnings go to the error output and leave the exit status at 0. Of the 10 pairs among
        // five stops, just this one lacks a rule.
        EXPECT_TRUE(
            warnings.contains("1 stop pair(s) have no fare rule and were written as 0: "
                              "県庁前～北口 → ターミナル駅"))
            << one.err.toStdString();
        EXPECT_EQ(warnings.count("contains_id"), 1);

        QFile tape(dir.filePath("12tp.csv"));
        ASSERT_TRUE(tape.open(QIODevice::ReadOnly));
        // The first stop gets no announcement, so five stops give four lines, and the last one
        // opens with 終点. A text containing a comma is quoted as a CSV field.
        EXPECT_EQ(tape.readAll(), Cp932::encode("次は、市役所前です。,1,1\r\n"
                                                "次は、県庁前～北口です。,1,1\r\n"
                                                "\"次は、病院前, 東口です。\",1,1\r\n"
                                                "終点、ターミナル駅です。,1,1\r\n"));
        tape.close();
        EXPECT_EQ(hy3tool({"check", r1}).status, 0);
        EXPECT_TRUE(Hy3Csv::check(r1).report.contains("first stop \"中央駅\""));

        EXPECT_EQ(hy3tool({"gtfs", feed, "R2", r2}).status, 0);
        expectRoute(readFareFile(r2), kR2Names, kR2Fares);
        EXPECT_FALSE(QFile::exists(dir.filePath("7tp.csv")));  // only with --tape
        // Removed so that the second pass cannot succeed on the file left by the first.
        QFile::remove(dir.filePath("12tp.csv"));
    }
}

TEST_F(GtfsTest, AnnouncementsReadBackAsThePanelReadsThem) {
    const QString out = dir.filePath("7.hy3");
    ASSERT_EQ(hy3tool({"gtfs", folder, "R2", out, "--tape"}).status, 0);
    QFile f(dir.filePath("7tp.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList tapeLines = TapeFile::splitLines(TapeFile::decode(f.readAll()));
    ASSERT_EQ(tapeLines.size(), 2);
    // The comma in the stop name survives the CSV quoting, while the quotes that are part of
    // 大学"北"門 are dropped from the announcement. The fare file keeps them, as kR2Names shows.
    const QStringList texts{"次は、病院前, 東口です。",
                            "終点、大学北門です。"};  // no quote survives
    for (qsizetype k = 0; k < tapeLines.size(); ++k) {
        TapeFile::Line line;
        TapeFile::readLine(tapeLines[k], line);
        EXPECT_EQ(line.text, texts[k]);
        EXPECT_EQ(line.stepFlag, 1);
        EXPECT_EQ(line.soundFlag, 1);  // the announcement sound before each next stop
    }
}

TEST_F(GtfsTest, TripChoosesTheStopOrder) {
    QString error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(folder, &error);
    ASSERT_TRUE(feed);
    // T3 runs T1 backwards: Z5 → Z1 and the like have no rules at all.
    const Gtfs::Conversion t3 = Gtfs::convertRoute(*feed, "R1", "T3");
    ASSERT_TRUE(t3.error.isEmpty()) << t3.error.toStdString();
    ASSERT_EQ(t3.records.size(), 5u);
    EXPECT_EQ(t3.records[0].stopName, "ターミナル駅");
    // Five stops make 5 × 4 / 2 = 10 pairs, and all are missing: a rule is not applied in the
    // opposite direction, and R1's contains_id rule, whose origin and destination are empty, does
    // not count as a fare for every pair.
    EXPECT_TRUE(t3.warnings.join('\n').contains("10 stop pair(s)"));
    // A long list of missing pairs is cut short with this mark.
    EXPECT_TRUE(t3.warnings.join('\n').contains(", …"));
    const Gtfs::Conversion t2 = Gtfs::convertRoute(*feed, "R1", "T2");
    // T2 skips S3, so its third row holds Z1 → Z4 at 250 and Z2 → Z4 at 180. Fares follow the
    // stops of the chosen trip, not those of the route's longest one.
    expectRoute(t2.records, {"中央駅", "市役所前", "病院前, 東口"}, {{}, {150}, {250, 180}});
}

TEST_F(GtfsTest, LongFlatFareRouteFillsSixtyCells) {
    // 62 stops without zones and one rule for every pair: a flat fare.
    FeedFiles f = smallFeed();
    // Neither table has more than these columns, so the times of day and zone_id have to be
    // optional.
    QStringList stops{"stop_id,stop_name"}, times{"trip_id,stop_id,stop_sequence"};
    for (int k = 1; k <= 62; ++k) {
        // arg replaces both %1 markers at once: 7 gives "L7,第7停留所".
        stops << QString("L%1,第%1停留所").arg(k);
        times << QString("TL,L%1,%1").arg(k);
    }
    // The tables that refer to one another are replaced together, since an id left over from
    // smallFeed would be refused as unknown. fare_attributes.txt stays, as it holds the price of
    // F220.
    f["stops.txt"] = lines(stops);
    f["stop_times.txt"] = lines(times);
    f["trips.txt"] = lines({"route_id,trip_id", "RL,TL"});
    f["routes.txt"] = lines({"route_id", "RL"});
    f["fare_rules.txt"] = lines({"fare_id,route_id", "F220,RL"});
    const QString feedDir = dir.filePath("long");
    ASSERT_TRUE(writeFeedFolder(feedDir, f));
    QString error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(feedDir, &error);
    const Gtfs::Conversion c = Gtfs::convertRoute(*feed, "RL");
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    ASSERT_EQ(c.records.size(), 62u);
    // Index 61 is stop 62, which has 61 earlier stops but 60 usable cells. Data(60) is the fare
    // from stop 60; the one from stop 61 has no cell, so Data(61) reads 0.
    EXPECT_EQ(c.records[61].data(60), 220);
    EXPECT_EQ(c.records[61].data(61), 0);
    EXPECT_EQ(c.records[61].ticketNumber, 62);
    // Comparing the whole list also proves that no pair was reported as missing a fare.
    EXPECT_EQ(c.warnings,
              QStringList{"62 stops: tickets 61 to 62 have no cell on the board (it has 60)"});
}

TEST_F(GtfsTest, RefusesABrokenFeedNamingFileAndLine) {
    struct Case {
        // Serves as the failure label and as the folder name, so it must be unique and usable as a
        // file name.
        const char* what;
        std::function<void(FeedFiles&)> damage;
        const char* expect;
    } cases[] = {
        {"missing file", [](FeedFiles& f) { f.erase("fare_rules.txt"); },
         "fare_rules.txt: the feed has no such file"},
        {"missing column", [](FeedFiles& f) { f["stops.txt"].replace("stop_name", "name"); },
         "stops.txt: line 1: there is no column stop_name"},
        {"unknown fare id", [](FeedFiles& f) { f["fare_rules.txt"] += "FX,R1,Z1,Z2,\n"; },
         "fare_rules.txt: line 17, column 1: fare_id \"FX\" is not in fare_attributes.txt"},
        {"unknown stop id",
         [](FeedFiles& f) { f["stop_times.txt"] += "T1,08:30:00,08:30:00,S404,9\n"; },
         "stop_times.txt: line 18, column 4: stop_id \"S404\" is not in stops.txt"},
        {"unknown parent", [](FeedFiles& f) { f["stops.txt"].replace(",S1,0,P1,", ",S1,0,P404,"); },
         "stops.txt: line 3, column 5: parent_station \"P404\" is not in stops.txt"},
        {"price not a number",
         [](FeedFiles& f) { f["fare_attributes.txt"].replace("F180,180", "F180,abc"); },
         "fare_attributes.txt: line 3, column 2: \"abc\" is not a price in whole yen"},
        {"price too large",
         [](FeedFiles& f) { f["fare_attributes.txt"].replace("F150,150", "F150,40000"); },
         "fare_attributes.txt: line 2, column 2: price 40000 is more than 32767"},
        {"name outside code page 932",
         [](FeedFiles& f) { f["stops.txt"].replace("市役所前", "市役所前€"); },
         "stops.txt: line 4, column 2: stop \"S2\": the stop name cannot be written in code page "
         "932"},
        {"quote not closed", [](FeedFiles& f) { f["routes.txt"] += "R3,A,3,\"open\n"; },
         "routes.txt: line 4: a quoted field is not closed"},
        {"not UTF-8", [](FeedFiles& f) { f["trips.txt"] += "WD,T\xff,R1\n"; },
         "trips.txt: line 6: the text is not valid UTF-8"},
        {"bad stop sequence", [](FeedFiles& f) { f["stop_times.txt"].replace("S5,7", "S5,seven"); },
         "stop_times.txt: line 9, column 5: \"seven\" is not a stop sequence number"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh feed, so one damage cannot hide another.
        FeedFiles files = smallFeed();
        c.damage(files);
        // A folder of its own matters for the missing file, which would otherwise be found among
        // the files of another case.
        const QString broken = dir.filePath(c.what);
        ASSERT_TRUE(writeFeedFolder(broken, files));
        const QString out = dir.filePath("out.hy3");
        const ToolRun run = hy3tool({"gtfs", broken, "R1", out, "--tape"});
        // A feed that cannot be converted ends with 1; wrong usage ends with 2, as the last test
        // checks.
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.expect)))
            << c.what << ": " << run.err.toStdString();
        // The whole feed must be found good before anything is written: neither the fare file nor
        // its announcements may be left behind.
        EXPECT_FALSE(QFile::exists(out)) << c.what;
        EXPECT_FALSE(QFile::exists(dir.filePath("outtp.csv"))) << c.what;
    }
}

TEST_F(GtfsTest, RefusesABrokenZipAndUnknownRoutesOrTrips) {
    QFile z(zip);
    ASSERT_TRUE(z.open(QIODevice::ReadOnly));
    const QByteArray bytes = z.readAll();
    z.close();
    // A zip keeps its directory at the end, so the first half alone cannot be opened at all. The
    // damaged copy keeps that directory and fails only when the member is read.
    const QString cut = dir.filePath("cut.zip"), damaged = dir.filePath("damaged.zip");
    // writeFeedFolder is used here simply to write one file into the existing directory.
    writeFeedFolder(dir.path(), {{"cut.zip", bytes.left(bytes.size() / 2)}});
    // A few bytes of the first member's compressed data flipped.
    QByteArray damagedBytes;
    {
        const QString plain = dir.filePath("plain.zip");
        ASSERT_TRUE(writeFeedZip(plain, smallFeed()));
        QFile p(plain);
        ASSERT_TRUE(p.open(QIODevice::ReadOnly));
        damagedBytes = p.readAll();
        // The first member is agency.txt, as the map is sorted by name. Its local header takes 30
        // bytes and its name 10, so without an extra field its data starts at byte 40 and these
        // six bytes lie inside it.
        for (int k = 60; k < 66; ++k) damagedBytes[k] = static_cast<char>(damagedBytes[k] ^ 0x5A);
    }
    writeFeedFolder(dir.path(), {{"damaged.zip", damagedBytes}});

    // The arguments are what follows "gtfs" on the command line. The last two cases tell apart a
    // trip of another route and a trip that does not exist.
    struct Case {
        QStringList args;
        const char* expect;
    } cases[] = {
        {{cut}, "cut.zip: not a readable zip file"},
        {{dir.filePath("none")}, "none: there is no such file or folder"},
        {{folder, "R9", "o.hy3"}, "routes.txt: there is no route \"R9\""},
        {{folder, "R1", "o.hy3", "--trip", "T4"}, "trip \"T4\" belongs to route \"R2\""},
        {{folder, "R1", "o.hy3", "--trip", "T9"}, "trips.txt: there is no trip \"T9\""},
    };
    for (const Case& c : cases) {
        const ToolRun run = hy3tool(QStringList{"gtfs"} + c.args);
        EXPECT_EQ(run.status, 1) << c.expect;
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.expect)))
            << c.expect << ": " << run.err.toStdString();
    }
    // A member at the top of the archive wins over one of the same name in a folder.
    FeedFiles withOld = smallFeed();
    // This table lacks stop_name and most stops, so using it would make the conversion fail. It
    // also sorts before stops.txt and is packed first, so taking the first match would not do.
    withOld["old/stops.txt"] = "stop_id\nS1\n";
    const QString twice = dir.filePath("twice.zip");
    ASSERT_TRUE(writeFeedZip(twice, withOld));
    EXPECT_EQ(hy3tool({"gtfs", twice, "R1", dir.filePath("twice.hy3")}).status, 0);

    // The same reader serves a zip held in memory.
    QString error;
    // A failed open gives a null pointer and puts the reason in error, with the same wording as
    // for a file on disk.
    EXPECT_FALSE(GtfsFeed::fromZipData(bytes.left(bytes.size() / 2), &error));
    EXPECT_TRUE(error.contains("not a readable zip file"));
    const std::unique_ptr<GtfsFeed> inMemory = GtfsFeed::fromZipData(bytes, &error);
    ASSERT_TRUE(inMemory);
    EXPECT_EQ(Gtfs::listRoutes(*inMemory).routes.size(), 2u);

    const ToolRun run = hy3tool({"gtfs", damaged, "R1", dir.filePath("o.hy3")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(".txt: line ")) << run.err.toStdString();  // the member named
    // Damage found while reading must leave no fare file either.
    EXPECT_FALSE(QFile::exists(dir.filePath("o.hy3")));
}

TEST(GtfsTool, UsageErrorsExitWithTwo) {
    // The first list is spelled out as QStringList to fix the type of the braced ones after it. No
    // feed "f" is created, so 2 rather than 1 shows that the arguments are judged before the feed
    // is opened. The cases are no feed, a route without an output file, an option in their place,
    // --trip without a value, an unknown option and one argument too many.
    for (const QStringList& args : {QStringList{"gtfs"},
                                    {"gtfs", "f", "R1"},
                                    {"gtfs", "f", "--tape"},
                                    {"gtfs", "f", "R1", "o.hy3", "--trip"},
                                    {"gtfs", "f", "R1", "o.hy3", "--zone"},
                                    {"gtfs", "f", "R1", "o.hy3", "extra"}})
        EXPECT_EQ(hy3tool(args).status, 2) << args.join(' ').toStdString();
}

}  // namespace
