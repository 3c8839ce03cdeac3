/*
 * Runs route setting against fare files written to a temporary folder and checks what it loads,
 * shows and calls. An accepted run plays the sound, finds the fare file, loads the announcements,
 * goes through the lamp test with its timed wait, and then enables the controls and shows the row.
 * A refused run shows one message and leaves the table and position as they were. The fakes and
 * the port callbacks write to one shared log, which is how the tests see the order of steps across
 * them.
 */
#include <gtest/gtest.h>

#include "core/DisplayPorts.h"
#include "core/OptionsModel.h"
#include "core/RouteMessages.h"
#include "core/RouteSetting.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "platform/Failure.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"

namespace {

// Members are built from top to bottom, so everything handed to the ports has to be declared above
// setting.
struct RouteSettingTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    CallLog log;
    RouteTable data;
    OptionsModel options{fakes.clock};
    RecordingSound sound;
    RecordingTape tape;
    RecordingCells cells;
    RecordingStrip strip;
    RouteSetting setting{RouteSettingPorts{
        data, options, sound, tape, strip, cells, fakes.ports(), [this] { log.calls << "enable"; },
        [this](int row) { log.calls << QString("disp %1").arg(row); }, nullptr,
        [this] { log.calls << "ended"; }}};

    RouteSettingTest() {
        // All four fakes append to the same log as the port lambdas. With separate logs the order
        // between, say, the tape and the cells could not be compared.
        for (CallLog** l : {&sound.log, &tape.log, &cells.log, &strip.log}) *l = &log;
        options.set(opt::fareFolder, dir.path());
        options.set(opt::announcementFolder, dir.path() + "/tape");
        options.set(opt::routeSetSound, "set.wav");
    }
    // The stem is the route number without leading zeros, as the run looks it up: route 00012 is
    // read from 12.hy3.
    void writeRoute(const QString& stem, int count) {
        writeBytes(dir.filePath(stem + ".hy3"), FareFile::encode(makeRoute(count)));
    }
    QStringList messages() const { return fakes.messages.texts(); }
};

TEST_F(RouteSettingTest, AcceptedRouteRunsTheWholeSequenceInOrder) {
    writeRoute("12", 5);
    setting.run("00012", "2");
    const QString folder = dir.path() + "/";
    // Section 2 gives stop index 1, and the board is shown row index + 1, hence "disp 2". The tape
    // also gets 12 without the zeros, while the table keeps the route as typed.
    EXPECT_EQ(log.calls, QStringList({"sound set.wav S1 0 0", "tape " + folder + "tape 12",
                                      "chimei 系統設定", "reset 1 1", "reset 60 1", "value 1 0",
                                      "value 60 0", "enable", "disp 2", "ended"}));
    // The fake waiter records the lamp test's wait instead of sleeping, so the test ends at once.
    EXPECT_EQ(fakes.waiter.waits, std::vector<int>{3000});
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(data.route, "00012");
    EXPECT_EQ(data.section, 2);
    EXPECT_EQ(data.stopCount, 5);
    EXPECT_EQ(data.stopIndex, 1);
    EXPECT_EQ(data.row(5).stopName, "停留所5");
    EXPECT_EQ(data.row(5).data(150), 200);
    EXPECT_EQ(data.ticketDate, "12-19-2024");
}

TEST_F(RouteSettingTest, TheLampTestRunsOnATimerAndTellsItsEnd) {
    writeRoute("12", 5);
    // Holds the timed wait open, so that run returns in the middle of the lamp test and the rest
    // happens only in runTimed.
    fakes.waiter.holdTimed = true;
    setting.run("12", "2");
    // Back from run at once, every cell lit, nothing after the test done yet.
    EXPECT_TRUE(setting.lampTestRunning());
    EXPECT_EQ(log.calls.last(), "reset 60 1");

    fakes.waiter.runTimed();
    EXPECT_FALSE(setting.lampTestRunning());
    EXPECT_EQ(log.calls.mid(log.calls.indexOf("value 1 0")),
              QStringList({"value 1 0", "value 60 0", "enable", "disp 2", "ended"}));
}

TEST_F(RouteSettingTest, SectionLimits) {
    // A section must be smaller than the record count, so 301 records, the most a table takes, are
    // needed for section 300 to pass.
    writeRoute("7", 301);
    struct Case {
        const char* section;
        // Empty and zero sections become 1 and 999 is held to 300. The stop index is one less than
        // the section, so section 5 gives index 4.
        int sectionNo;
    } cases[] = {{"", 1}, {"0", 1}, {"000", 1}, {"999", 300}, {"300", 300}, {"5", 5}};
    for (const Case& c : cases) {
        fakes.messages.shown.clear();
        setting.run("7", c.section);
        EXPECT_EQ(data.section, c.sectionNo) << c.section;
        EXPECT_EQ(data.stopIndex, c.sectionNo - 1) << c.section;
        EXPECT_TRUE(messages().isEmpty()) << c.section;
    }
}

TEST_F(RouteSettingTest, TheThreeNamedMessages) {
    writeRoute("1", 0);
    writeRoute("2", 5);
    // With one record even section 1 is refused, since 1 is not below 1. In the same way route 2
    // with five records refuses section 5.
    writeRoute("3", 1);
    writeBytes(dir.filePath("4.hy3"), FareFile::encode(makeRoute(1), -3));
    struct Case {
        const char* route;
        const char* section;
        // The check for zero records comes before the one for the section: route 1 gives the same
        // message for section 1 and 999. Route 4, encoded with -3, gets the section message
        // instead.
        QString message;
    } cases[] = {
        {"9", "1", RouteMessages::noData()},          {"1", "1", RouteMessages::zeroRecords()},
        {"1", "999", RouteMessages::zeroRecords()},   {"2", "5", RouteMessages::sectionTooLarge()},
        {"3", "1", RouteMessages::sectionTooLarge()}, {"4", "1", RouteMessages::sectionTooLarge()},
    };
    for (const Case& c : cases) {
        fakes.messages.shown.clear();
        setting.run(c.route, c.section);
        ASSERT_EQ(messages().size(), 1) << c.route;
        EXPECT_EQ(messages()[0], c.message) << c.route;
        EXPECT_EQ(fakes.messages.shown[0].buttons, MessageBoxes::Buttons::Ok);
        EXPECT_EQ(fakes.messages.shown[0].icon, MessageBoxes::Icon::None);
        EXPECT_TRUE(fakes.messages.shown[0].title.isEmpty());
    }
    EXPECT_EQ(RouteMessages::sectionTooLarge(),
              "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
}

TEST_F(RouteSettingTest, MissingFareDataPlaysTheSoundAndLoadsNoBroadcastData) {
    setting.run("00099", "1");
    // One entry means that the sound came before the failed lookup and that neither the tape nor
    // the lamp test was reached.
    ASSERT_EQ(log.calls.size(), 1);
    EXPECT_TRUE(log.calls[0].startsWith("sound set.wav"));
    EXPECT_EQ(messages(), QStringList{RouteMessages::noData()});
}

TEST_F(RouteSettingTest, RejectionKeepsTheTableAndEveryPositionVariable) {
    writeRoute("12", 5);
    writeRoute("13", 3);
    setting.run("12", "2");
    log.calls.clear();
    // Route 13 has three records, so section 3 is one too many. The file itself is sound, which
    // makes this a refusal after a successful read.
    setting.run("13", "3");
    EXPECT_EQ(messages(), QStringList{RouteMessages::sectionTooLarge()});
    EXPECT_EQ(data.route, "12");
    EXPECT_EQ(data.section, 2);
    EXPECT_EQ(data.stopCount, 5);
    EXPECT_EQ(data.stopIndex, 1);
    EXPECT_EQ(data.row(5).stopName, "停留所5");
    EXPECT_EQ(data.ticketDate, "12-19-2024");
    EXPECT_FALSE(log.calls.contains("enable"));
    EXPECT_FALSE(log.calls.contains("disp 2"));
    EXPECT_FALSE(log.calls.filter("tape ").size())
        << "route 13's announcements would step route 12";
}

TEST_F(RouteSettingTest, MoreThan301RecordsIsRefusedNamingTheFileAndTheLimit) {
    writeRoute("4", 3);
    setting.run("4", "2");
    writeRoute("5", 302);
    log.calls.clear();
    // Section 4 would fit 302 records, so the record limit is the only ground for refusing this
    // file.
    setting.run("5", "4");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("5.hy3")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("301 停留所")) << messages()[0].toStdString();
    EXPECT_EQ(data.row(3).stopName, "停留所3");
    // Route 4 filled three rows only. A name in row 4 would mean that part of the refused file had
    // reached the table.
    EXPECT_EQ(data.row(4).stopName, "");
    EXPECT_EQ(data.route, "4");
    EXPECT_EQ(data.stopCount, 3);
    EXPECT_EQ(data.stopIndex, 1);
    EXPECT_FALSE(log.calls.contains("chimei 系統設定"));
    EXPECT_FALSE(log.calls.contains("enable"));
}

TEST_F(RouteSettingTest, TruncatedFileShowsItsDescriptionAndLeavesTheTable) {
    writeRoute("12", 4);
    setting.run("12", "1");
    const QByteArray whole = FareFile::encode(makeRoute(6));
    // The cut file would bring six stops where the table holds four, so a partial load would show
    // up in row 5.
    writeBytes(dir.filePath("12.hy3"), whole.left(whole.size() - 10));
    setting.run("12", "1");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("12.hy3"));
    EXPECT_EQ(data.row(5).stopName, "");
    EXPECT_EQ(data.row(4).stopName, "停留所4");
    EXPECT_EQ(data.stopCount, 4);
    // Only the first run loaded announcements; the failed read stopped the second one before the
    // tape.
    EXPECT_EQ(tape.loaded.size(), 1);
}

TEST_F(RouteSettingTest, FixedTicketDateTakesTheCaption) {
    writeRoute("12", 3);
    options.set(opt::ticketDate, opt::TicketDate::Fixed);
    options.set(opt::ticketFixedDate, "2025/01/02");
    setting.run("12", "1");
    EXPECT_EQ(data.ticketDate, "2025/01/02");
}

TEST_F(RouteSettingTest, BoardUpdateFailureIsShown) {
    writeRoute("12", 3);
    // The enable port is null here, and the run still gets as far as the board update, so an unset
    // callback is skipped. The failure thrown by the board callback must end as a message and not
    // leave run.
    RouteSetting failing{RouteSettingPorts{data, options, sound, tape, strip, cells, fakes.ports(),
                                           nullptr, [](int) { throw Failure::overflow(); },
                                           nullptr}};
    failing.run("12", "1");
    EXPECT_EQ(messages(), QStringList{"オーバーフローしました。"});
}

}  // namespace
