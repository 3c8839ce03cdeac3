/*
 * Checks the facts DisplayFeed gathers for the displays: names, fares, IC fares, notice and lamp
 * states. The fixture plays the operation: setRoute loads the table, puts up the notice, runs the
 * lamp test and shows the section's first stop, and stepTo shows another row through BoardUpdate.
 * Neither calls the feed, so the tests see whether it follows the board by itself. The tables of
 * readings and English names are files in a temporary folder to which both folder options point.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/RouteNames.h"
#include "core/BoardState.h"
#include "core/BoardUpdate.h"
#include "core/OptionsModel.h"
#include "displays/DisplayFixtures.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/displays/DisplayFeed.h"

namespace {

// Four stops; stop k has fares from stops 1 to k - 1 (Data(i) = 100 + 10 i
// for i < k) and 0 beyond; Data(61) is a sound column.
std::vector<StopRecord> fourStops(int icLess = 0) {
    const char* names[] = {"駅前", "市役所前", "中央公園", "山の上車庫"};
    std::vector<StopRecord> records(4);
    for (int k = 1; k <= 4; ++k) {
        StopRecord& r = records[size_t(k - 1)];
        r.stopName = QString::fromUtf8(names[k - 1]);
        r.ticketNumber = int16_t(k);
        // With icLess 3, stop 4 gets 107, 117 and 127 instead of 110, 120 and 130, so the IC tier
        // can be told from the cash fares.
        for (int i = 1; i < k; ++i) r.values[size_t(i - 1)] = int16_t(100 + 10 * i - icLess);
        r.values[60] = 1;
    }
    return records;
}

struct FeedTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    RouteTable data;
    OptionsModel options{fakes.clock};
    BoardState board;
    RouteNames names{QString()};  // no user table
    RecordingPreview preview;
    bool lateNight = false;
    // Declared after the table, options, board and names it is given, so it is destroyed before
    // them.
    std::unique_ptr<DisplayFeed> feed;
    int changes = 0;

    FeedTest() {
        options.set(opt::fareFolder, dir.path());
        options.set(opt::announcementFolder, dir.path());
        // Labels as the board numbers them, in full-width digits.
        for (int i = 1; i <= 9; ++i) board.setLabelText(i, QString(QChar(0xFF10 + i)));
        feed = std::make_unique<DisplayFeed>(DisplayFeedPorts{data, options, board, names});
        QObject::connect(feed.get(), &DisplayFeed::changed, [this] { ++changes; });
        // Written after the feed is made, which still finds them, because the tables are read when
        // a route is set.
        writeBytes(dir.filePath("readings.csv"),
                   QStringLiteral("市役所前,シヤクショマエ\n中央公園,ちゅうおうこうえん\n"
                                  "山の上車庫,やまのうえしゃこ\n")
                       .toUtf8());
        writeBytes(dir.filePath("12en.csv"), "中央公園,Central Park\n山の上車庫,Yamanoue Garage\n");
    }
    // Route setting as the operation does it: its notice, the lamp test, the stop.
    void setRoute(int section = 1) {
        loadRoute(data, fourStops());
        // The route keeps its leading zeros in the facts, while its files go by "12"; the feed has
        // to find 12en.csv from "00012".
        data.route = QStringLiteral("00012");
        data.section = int16_t(section);
        // The index counts from 0 and rows from 1: section 2 gives index 1, and show() turns it
        // into row 2.
        data.stopIndex = int16_t(section - 1);
        board.showName(QStringLiteral("系統設定"));
        for (int i = 1; i <= BoardCells::kCellCount; ++i) board.lightAll(i, true);
        // Zeroing follows the lamp test because showing a row leaves the cells below the section
        // alone. When a test goes from section 1 to section 2, cell 1 would otherwise still hold
        // the 110 of the earlier showing.
        for (int i = 1; i <= BoardCells::kCellCount; ++i) board.SetCellValue(i, 0);
        show();
    }
    void show() {
        BoardUpdate(
            {data, options, board, board, preview, fakes.ports(), [this] { return lateNight; }})
            .showRow(data.stopIndex + 1);
    }
    void stepTo(int row) {
        data.stopIndex = int16_t(row - 1);
        show();
    }
};

TEST_F(FeedTest, FactsOfTheStopTheBoardShows) {
    setRoute();
    stepTo(3);
    // Held by reference on purpose: the checks after the later steps read the new stop through the
    // same f.
    const DisplayFacts& f = feed->facts();
    EXPECT_FALSE(f.blank);
    EXPECT_EQ(f.route, "00012");
    EXPECT_EQ(f.stop, (StopNames{"中央公園", "ちゅうおうこうえん", "Central Park"}));
    // Katakana readings are shown in hiragana, romaji where no English name is.
    stepTo(2);
    EXPECT_EQ(f.stop, (StopNames{"市役所前", "しやくしょまえ", "Shiyakushomae"}));
    EXPECT_EQ(f.destination.written, "山の上車庫");
    EXPECT_EQ(f.destination.english, "Yamanoue Garage");
    // 駅前 is in neither table, so it has no reading and hence no romaji; the fare loop gives stop 1
    // nothing.
    stepTo(1);
    EXPECT_EQ(f.stop, (StopNames{"駅前", "", ""})) << "no reading: kanji only";
    EXPECT_TRUE(f.fares.empty());
}

TEST_F(FeedTest, EveryNonZeroFareFromTheSectionOn) {
    setRoute();
    stepTo(4);
    EXPECT_EQ(feed->facts().fares, (std::vector<FareEntry>{{"1", 110}, {"2", 120}, {"3", 130}}));
    EXPECT_FALSE(feed->facts().hasIc);
    // Cells below the section are not written, so they show no fare.
    setRoute(2);
    stepTo(4);
    EXPECT_EQ(feed->facts().fares, (std::vector<FareEntry>{{"2", 120}, {"3", 130}}));
}

TEST_F(FeedTest, IcFaresBesideTheRouteMakeASecondTier) {
    // Has to be there before setRoute, since stepping to a stop reads no file.
    writeBytes(DisplayFeed::icFareFile(dir.path(), "12"), FareFile::encode(fourStops(3)));
    setRoute();
    stepTo(4);
    EXPECT_TRUE(feed->facts().hasIc);
    EXPECT_EQ(feed->facts().fares,
              (std::vector<FareEntry>{{"1", 110, 107}, {"2", 120, 117}, {"3", 130, 127}}));
    // Late night doubles both tiers: cash 110 becomes 220 and its IC fare 107 becomes 214.
    lateNight = true;
    show();
    EXPECT_EQ(feed->facts().fares,
              (std::vector<FareEntry>{{"1", 220, 214}, {"2", 240, 234}, {"3", 260, 254}}));
    // Another route without one: the tier goes.
    QFile::remove(DisplayFeed::icFareFile(dir.path(), "12"));
    setRoute();
    EXPECT_FALSE(feed->facts().hasIc);
    // A broken file is no tier and no failure.
    writeBytes(DisplayFeed::icFareFile(dir.path(), "12"), "\x05");
    setRoute();
    EXPECT_FALSE(feed->facts().hasIc);
}

TEST_F(FeedTest, ClearBacklightAndTheStopButton) {
    setRoute();
    stepTo(2);
    EXPECT_TRUE(feed->facts().unlit) << "the backlight is off at start";
    board.backlight().switchTo(1);
    EXPECT_FALSE(feed->facts().unlit);
    feed->setStopRequested(true);
    EXPECT_TRUE(feed->facts().stopRequested);
    feed->setArriving(true);
    EXPECT_TRUE(feed->facts().arriving);
    const int before = changes;
    feed->setArriving(true);
    EXPECT_EQ(changes, before) << "no change, no signal";
    board.showName(QString());  // display clear
    EXPECT_TRUE(feed->facts().blank);
    EXPECT_TRUE(feed->facts().fares.empty());
    // The stop index was not touched by the clear, so showing the row again is enough to bring the
    // stop back.
    show();
    EXPECT_EQ(feed->facts().stop.written, "市役所前");
}

TEST_F(FeedTest, RouteSettingReadsTheTablesAgain) {
    setRoute();
    stepTo(2);
    EXPECT_EQ(feed->facts().stop.english, "Shiyakushomae");
    writeBytes(dir.filePath("12en.csv"), "市役所前,City Hall\n");
    stepTo(2);
    EXPECT_EQ(feed->facts().stop.english, "Shiyakushomae") << "stepping reads no file";
    // Section 2 starts at stop 2, so the same stop is shown at once, now with the name from the
    // rewritten file instead of romaji made from its reading.
    setRoute(2);
    EXPECT_EQ(feed->facts().stop.english, "City Hall");
    // setRoute ends by showing a row, so the notice it put up has already given way to the stop.
    EXPECT_EQ(feed->facts().notice, "");
    board.showName(QStringLiteral("系統設定"));
    EXPECT_EQ(feed->facts().notice, "系統設定");
}

}  // namespace
