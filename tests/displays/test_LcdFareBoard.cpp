/*
 * Checks how LcdFareBoard spreads a stop's fares over pages, turns the pages by the clock and
 * draws them. Facts go in through setFacts, and a hand-moved clock makes the page interval pass.
 * Results are read from the board's own methods and also from the rendered picture, where pixels
 * near a part's colour are counted inside its slot, so a fare that is listed but not drawn in its
 * place fails.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "displays/DisplayFixtures.h"
#include "ui/displays/LcdFareBoard.h"

namespace {

using Part = LcdFareBoard::Part;

struct LcdTest : ::testing::Test {
    ManualScrollClock* clock = nullptr;
    std::unique_ptr<LcdFareBoard> board;

    LcdTest() {
        auto c = std::make_unique<ManualScrollClock>();
        // Taken before the move, after which the board holds the clock; the pointer must not be
        // used once the board is gone.
        clock = c.get();
        board = std::make_unique<LcdFareBoard>(std::move(c));
        board->resize(LcdFareBoard::kDesign);
    }
    void nextPage() { clock->advanceMs(LcdFareBoard::kPageInterval.count()); }
    // The slots of the page now shown whose part has text of its colour.
    int slotsShowing(Part part) {
        const QImage shot = picture(*board);
        int n = 0;
        for (int slot = 0; slot < board->perPage(); ++slot)
            if (pixelsNear(shot, board->slotRect(slot, part), LcdFareBoard::colourOf(part)) > 15)
                ++n;
        return n;
    }
};

TEST_F(LcdTest, EveryFareIsOnOnePageAndThePagesTurn) {
    // With ten slots a page, 25 fares take pages of 10, 10 and 5, and exactly 10 must not open an
    // empty second page. The IC tier takes no slots away.
    const struct {
        int fares;
        bool ic;
        int perPage, pages;
    } cases[] = {{3, false, 10, 1},  {10, false, 10, 1}, {25, false, 10, 3},
                 {60, false, 10, 6}, {10, true, 10, 1},  {25, true, 10, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fares << " fares, IC " << c.ic);
        const DisplayFacts facts = stopFacts(c.fares, c.ic);
        board->setFacts(DisplayFacts{});
        board->setFacts(facts);
        EXPECT_EQ(board->perPage(), c.perPage);
        ASSERT_EQ(board->pageCount(), c.pages);
        std::vector<FareEntry> seen;
        for (int page = 0; page < c.pages; ++page) {
            EXPECT_EQ(board->page(), page);
            const std::vector<FareEntry> shown = board->pageEntries(page);
            seen.insert(seen.end(), shown.begin(), shown.end());
            // By pixels: a number and a fare in as many slots as the page holds.
            EXPECT_EQ(slotsShowing(Part::Cash), static_cast<int>(shown.size())) << "page " << page;
            EXPECT_EQ(slotsShowing(Part::Ic), c.ic ? static_cast<int>(shown.size()) : 0);
            // From the last page this turns back to 0; with a single page no wake is pending and
            // the page stays at 0.
            nextPage();
        }
        EXPECT_EQ(seen, facts.fares);
        EXPECT_EQ(board->page(), 0) << "round to the first page again";
        EXPECT_EQ(clock->wakePending(), c.pages > 1);
    }
}

TEST_F(LcdTest, TheSameStopKeepsItsPageANewOneStartsAtTheFirst) {
    // Fifteen fares make two pages, so a wrong return to the first page would be noticed.
    DisplayFacts f = stopFacts(15);
    board->setFacts(f);
    nextPage();
    f.stopRequested = true;
    board->setFacts(f);
    EXPECT_EQ(board->page(), 1);
    f.stop.written = QStringLiteral("本町二丁目");
    board->setFacts(f);
    EXPECT_EQ(board->page(), 0);
}

TEST_F(LcdTest, HeaderNamesTheStopAndScreenReadersReadThePage) {
    DisplayFacts f = stopFacts(25, true);
    // This is ticket 2: the -1 drops the IC part from its text below, while tickets 1 and 3 keep
    // theirs.
    f.fares[1].ic = -1;  // a ticket without an IC fare
    board->setFacts(f);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(board.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "液晶運賃表示器");
    EXPECT_TRUE(a->text(QAccessible::Description)
                    .startsWith("市役所前 1/3：1番 110円 IC 108円、2番 120円、3番 130円 IC 128円"))
        << a->text(QAccessible::Description).toStdString();
    nextPage();
    EXPECT_TRUE(a->text(QAccessible::Description).startsWith("市役所前 2/3：11番 210円"));
    const QImage shot = picture(*board);
    EXPECT_GT(pixelsNear(shot, QRect(0, 0, 300, 44), Qt::white), 100) << "the stop's name";
    // The ticket without an IC fare is on the first page, so all ten slots here show one.
    EXPECT_EQ(slotsShowing(Part::Ic), 10);
}

TEST_F(LcdTest, DarkBeforeARouteAndDuringDisplayClear) {
    board->setFacts(DisplayFacts{});
    EXPECT_LT(brightest(picture(*board)), 8);
    EXPECT_EQ(board->pageCount(), 0);
    DisplayFacts f = stopFacts(5);
    // The facts still hold five fares, so the notice has to hide them.
    f.notice = QStringLiteral("系統設定");
    board->setFacts(f);
    EXPECT_EQ(board->shownText(), "系統設定");
    EXPECT_EQ(slotsShowing(Part::Cash), 0);
}

TEST_F(LcdTest, FillsAnySizeWithoutStretching) {
    board->setFacts(stopFacts(25));
    // 1920 by 1080 is taller than the board's shape: at full width the picture is only about 788
    // high (1920 × 289 / 704).
    for (const QSize size : {QSize(1408, 578), QSize(1920, 1080), QSize(704, 289)}) {
        board->resize(size);
        const QRect r = board->pictureRect();
        EXPECT_NEAR(double(r.width()) / r.height(), 704.0 / 289.0, 0.02);
        EXPECT_EQ(slotsShowing(Part::Cash), 10) << size.width();
    }
}

}  // namespace
