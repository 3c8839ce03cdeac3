/*
 * Runs the tool where its output cannot be written and checks that it fails openly. One test fills
 * a small disk that already holds old output files, then tries commands that replace them or
 * create new ones. The other sends standard output to /dev/full. Each command is first seen to
 * work, or its kind is, so that a later failure comes from the lack of room and not from bad
 * input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "GtfsFixture.h"
#include "ToolRun.h"
#include "core/FareFile.h"
#include "support/RouteFixtures.h"
#include "support/SmallDisk.h"

namespace {

// Gives a marker instead of empty bytes when the file cannot be opened, so a vanished file shows
// clearly in the failure message.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// One route of two stops and one fare.
FeedFiles twoStopFeed() {
    // The columns of trips.txt stand in another order than in the other feed test, so they must be
    // found by their header names.
    FeedFiles f;
    f["stops.txt"] = "stop_id,stop_name,zone_id\nS1,駅前,Z1\nS2,終点,Z2\n";
    f["routes.txt"] = "route_id,route_short_name,route_long_name,route_type\nR1,1,線,3\n";
    f["trips.txt"] = "service_id,trip_id,route_id\nWD,T1,R1\n";
    f["stop_times.txt"] =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
        "T1,08:00:00,08:00:00,S1,1\nT1,08:05:00,08:05:00,S2,2\n";
    f["fare_attributes.txt"] =
        "fare_id,price,currency_type,payment_method,transfers\n"
        "F1,150,JPY,0,0\n";
    f["fare_rules.txt"] = "fare_id,route_id,origin_id,destination_id\nF1,R1,Z1,Z2\n";
    return f;
}

QByteArray importCsv() {
    QStringList h{"StopName", "TicketNo"};
    for (int i = 1; i <= 150; ++i) h << QString("Data%1").arg(i);
    return (h.join(',') + "\nA,1\nB,2,150\n").toUtf8();
}

// Every file the tool writes: on a full disk the tool fails, says why, and
// leaves each old file byte for byte and no new one.
TEST(ToolOutputs, AFullDiskFailsAndLeavesTheOldFilesWhole) {
    SmallDisk disk;
    // Where the small disk cannot be mounted the test is skipped, not failed.
    SKIP_UNLESS_MOUNTED(disk);
    QTemporaryDir inputs;
    ASSERT_TRUE(writeFeedFolder(inputs.filePath("feed"), twoStopFeed()));
    writeBytes(inputs.filePath("in.csv"), importCsv());
    // Forty stops, while the commands below bring two, so an overwritten file cannot pass for the
    // old one.
    const QByteArray oldFare = FareFile::encode(makeRoute(40));
    const QByteArray oldTape(3000, 't');
    writeBytes(disk.filePath("out.hy3"), oldFare);
    writeBytes(disk.filePath("outtp.csv"), oldTape);
    // The commands work while there is room.
    QTemporaryDir roomy;
    // Without these two runs, a mistake in the inputs would also give status 1 below and look like
    // the expected failure.
    ASSERT_EQ(hy3tool({"import", inputs.filePath("in.csv"), roomy.filePath("a.hy3")}).status, 0);
    ASSERT_EQ(
        hy3tool({"gtfs", inputs.filePath("feed"), "R1", roomy.filePath("b.hy3"), "--tape"}).status,
        0);
    // Must come after the old files are written, which need the room themselves.
    disk.fill();

    const QString out = disk.filePath("out.hy3"), fresh = disk.filePath("new.hy3");
    const QList<QStringList> commands{
        {"import", inputs.filePath("in.csv"), out},
        {"import", inputs.filePath("in.csv"), fresh},
        {"gtfs", inputs.filePath("feed"), "R1", out, "--tape"},
        {"gtfs", inputs.filePath("feed"), "R1", out},
        {"gtfs", inputs.filePath("feed"), "R1", fresh, "--tape"},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun run = hy3tool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains("No space left")) << run.err.toStdString();
        EXPECT_EQ(readAll(out), oldFare);
        EXPECT_EQ(readAll(disk.filePath("outtp.csv")), oldTape);
        // Hidden files are listed too, so a temporary file left behind under a dot name would be
        // found.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{".filler", "out.hy3", "outtp.csv"}));
    }
}

// Standard output that takes nothing (a full disk, /dev/full) is a failure.
TEST(ToolOutputs, StandardOutputThatFailsIsAFailure) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    QTemporaryDir dir;
    writeBytes(dir.filePath("r.hy3"), FareFile::encode(makeRoute(3)));
    ASSERT_TRUE(writeFeedFolder(dir.filePath("feed"), twoStopFeed()));
    const QList<QStringList> commands{{"export", dir.filePath("r.hy3")},
                                      {"gtfs", dir.filePath("feed")}};
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Shows that the command succeeds with ordinary output, so the status 1 that follows is
        // due to /dev/full.
        EXPECT_EQ(hy3tool(args).status, 0);
        const ToolRun run = hy3tool(args, "C.UTF-8", "/dev/full");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains("standard output")) << run.err.toStdString();
    }
}

}  // namespace
