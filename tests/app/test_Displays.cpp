/*
 * Checks that the LCD fare board and the next stop display agree with the 60-cell board during a
 * ride. Each test starts a whole Program in-process, sends key presses to its panel and reads the
 * displays back through displays(), so the path under test runs from the keyed route to the shown
 * text. The fake services and the temporary folder outlive a single Program, which lets a test
 * restart it and see what was kept. start() has to come before the other helpers, because they all
 * go through program.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/DisplaysLink.h"
#include "app/Program.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "sound/Announcements.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"
#include "ui/displays/DisplayFeed.h"
#include "ui/displays/LcdFareBoard.h"
#include "ui/displays/NextStopDisplay.h"

namespace {

// The program with the demo route, driven by keys; the displays read back.
struct DisplaysTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    std::unique_ptr<Program> program;

    DisplaysTest() { fakes.app.folder = dir.path(); }
    // The program works on ports taken from fakes, so it is destroyed here while fakes and dir are
    // still alive.
    ~DisplaysTest() override { program.reset(); }

    // Sets both folders after construction and before start(), so they are in place when the first
    // route is keyed. The speech factory gives nullptr, so no speech engine takes part.
    void start(const QString& fareFolder, const StartOptions& options = {}) {
        program = std::make_unique<Program>(Program::Parts{
            std::make_unique<RecordingSound>(), [] {}, [] { return nullptr; }, fakes.ports()});
        program->options().set(opt::fareFolder, fareFolder);
        program->options().set(opt::announcementFolder, fareFolder);
        program->start(options);
    }
    void keys(std::initializer_list<Qt::Key> list) {
        for (Qt::Key k : list) QTest::keyClick(program->panel(), k);
    }
    // 系統 1 2, 区間 1, リセット and two データ送り.
    void rideToTheThirdStop() {
        keys({Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_1, Qt::Key_Return,
              Qt::Key_Right, Qt::Key_Right});
    }
    DisplaysLink& displays() { return program->displays(); }
    // Looks through the board's context menu for an entry with exactly this text; nullptr when
    // there is none.
    QAction* menuEntry(const QString& text) {
        for (QAction* a : program->board().contextMenu()->findChildren<QAction*>())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Every non-zero fare of the current stop's cells, as the board shows them.
    std::vector<int> faresOfCurrentStop() {
        // Starts at the section because the board update does not write the cells below it, and
        // leaves out -1 as well as 0. The result is in cell order, which the comparison with the
        // LCD pages relies on.
        std::vector<int> out;
        const RouteTable& d = program->data();
        for (int i = d.section; i <= 60; ++i)
            if (const int v = d.currentRow().data(i); v != 0 && v != -1) out.push_back(v);
        return out;
    }
    // Joins the cash fares of the pages in page order. Equality with faresOfCurrentStop() then
    // shows that paging drops, repeats and reorders nothing.
    std::vector<int> faresOnTheLcdPages() {
        LcdFareBoard& lcd = displays().lcdBoard();
        std::vector<int> out;
        for (int page = 0; page < lcd.pageCount(); ++page)
            for (const FareEntry& e : lcd.pageEntries(page)) out.push_back(e.cash);
        return out;
    }
};

TEST_F(DisplaysTest, NextStopDisplayFollowsTheDemoRide) {
    const QString demo = QStringLiteral(MILNEA_DEMO_DIR);
    if (!QFile::exists(demo + "/12.hy3")) GTEST_SKIP() << "demo route not built";
    StartOptions options;
    options.nextStopDisplay = true;
    start(demo, options);
    NextStopDisplay& next = displays().nextStop();
    EXPECT_TRUE(next.isVisible()) << "--next-stop-display opens it";
    EXPECT_TRUE(menuEntry("次停留所表示器")->isChecked());
    rideToTheThirdStop();
    const DisplayFacts& f = next.facts();
    EXPECT_EQ(f.stop, (StopNames{"市役所前", "しやくしょまえ", "Shiyakushomae"}));
    EXPECT_EQ(f.destination.written, "山の上車庫");
    using S = NextStopDisplay::Script;
    EXPECT_EQ(next.scripts(), (QList<S>{S::Kanji, S::Kana, S::English}));
    // Route, destination, heading and stop name each take one line, in that order.
    EXPECT_EQ(next.shownText(), "12\n山の上車庫 行\n次は\n市役所前");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&next);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->text(QAccessible::Description).contains("次は 市役所前"));

    // The stop button (B) lights とまります, on the LCD board too.
    keys({Qt::Key_B});
    EXPECT_TRUE(next.shownText().endsWith("とまります"));
    EXPECT_TRUE(displays().lcdBoard().shownText().contains("とまります"));
    // The backlight and display clear reach it.
    EXPECT_TRUE(f.unlit);
    keys({Qt::Key_F6});  // ON1
    EXPECT_FALSE(next.facts().unlit);
    keys({Qt::Key_C});  // 表示消去
    EXPECT_TRUE(next.facts().blank);
    // The second press undoes the first, and the same stop comes back: clearing does not lose the
    // place in the ride.
    keys({Qt::Key_C});
    EXPECT_EQ(next.facts().stop.written, "市役所前");
    // Closing its window unticks the menu entry.
    next.close();
    EXPECT_FALSE(menuEntry("次停留所表示器")->isChecked());
}

TEST_F(DisplaysTest, LcdBoardIsChosenInTheMenuAndKept) {
    const QString demo = QStringLiteral(MILNEA_DEMO_DIR);
    if (!QFile::exists(demo + "/12.hy3")) GTEST_SKIP() << "demo route not built";
    start(demo);
    EXPECT_EQ(displays().fareBoard(), FareBoardKind::Led) << "the LED board is the default";
    EXPECT_FALSE(displays().lcdBoard().isVisible());
    menuEntry("液晶運賃表示器")->trigger();
    LcdFareBoard& lcd = displays().lcdBoard();
    EXPECT_TRUE(lcd.isVisible());
    EXPECT_EQ(lcd.geometry(), program->board().rect());
    rideToTheThirdStop();
    EXPECT_EQ(faresOnTheLcdPages(), faresOfCurrentStop());
    EXPECT_EQ(lcd.facts().stop.written, "市役所前");
    EXPECT_FALSE(lcd.facts().hasIc);
    // Zoomed, it fills the board still.
    program->board().setView({200, false});
    EXPECT_EQ(lcd.geometry(), program->board().rect());
    const QString kept = dir.filePath("386.displays.ini");
    EXPECT_TRUE(QFile::exists(kept));
    // The next start shows the LCD board again.
    program.reset();
    // The old program is gone before this call, since the assignment in start() would otherwise
    // build the new one first. Both use the same dir, so the choice kept there is found again.
    start(demo);
    EXPECT_EQ(displays().fareBoard(), FareBoardKind::Lcd);
    EXPECT_TRUE(displays().lcdBoard().isVisible());
    menuEntry("LED 運賃表示器（60 コマ）")->trigger();
    EXPECT_FALSE(displays().lcdBoard().isVisible());
}

TEST_F(DisplaysTest, RouteWithIcFaresShowsTwoTiersOnEveryStop) {
    // Thirty stops: the last one has 29 fares, on three pages of ten.
    std::vector<StopRecord> cash(30), ic(30);
    for (int k = 1; k <= 30; ++k) {
        for (auto* r : {&cash[size_t(k - 1)], &ic[size_t(k - 1)]}) {
            r->stopName = QStringLiteral("停留所%1").arg(k);
            r->ticketNumber = int16_t(k);
        }
        for (int i = 1; i < k; ++i) {
            // Stop k gets a fare from each earlier stop i, and the IC fare is 5 lower. At stop 30,
            // boarding at stop 1 costs 490 in cash and 485 by IC; boarding at stop 29 costs 210
            // and 205. Stop 1 has no fares.
            cash[size_t(k - 1)].values[size_t(i - 1)] = int16_t(200 + 10 * (k - i));
            ic[size_t(k - 1)].values[size_t(i - 1)] = int16_t(195 + 10 * (k - i));
        }
    }
    writeBytes(dir.filePath("12.hy3"), FareFile::encode(cash));
    writeBytes(DisplayFeed::icFareFile(dir.path(), "12"), FareFile::encode(ic));
    start(dir.path());
    menuEntry("液晶運賃表示器")->trigger();
    keys({Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_1, Qt::Key_Return});
    LcdFareBoard& lcd = displays().lcdBoard();
    // Return shows stop 1, so 29 presses reach stop 30.
    for (int step = 1; step < 30; ++step) keys({Qt::Key_Right});
    EXPECT_TRUE(lcd.facts().hasIc);
    EXPECT_EQ(lcd.perPage(), 10);
    // 29 fares at ten a page make pages of 10, 10 and 9.
    EXPECT_EQ(lcd.pageCount(), 3);
    EXPECT_EQ(faresOnTheLcdPages(), faresOfCurrentStop());
    for (const FareEntry& e : lcd.facts().fares)
        EXPECT_EQ(e.ic, e.cash - 5) << e.ticket.toStdString();
}

}  // namespace
