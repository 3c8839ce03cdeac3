/*
 * Checks what showing one row of the route table writes to the cells, the strip and the ticket
 * preview. Recording fakes stand in for those three, so a test sets data and options, calls
 * showRow() and reads back what arrived. The order is part of what is checked: fares go first,
 * information digits overwrite them, and the stop name comes last. A failure on the way therefore
 * leaves the later outputs untouched.
 */
#include <gtest/gtest.h>

#include "core/BoardUpdate.h"
#include "core/OptionsModel.h"
#include "platform/Failure.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"

namespace {

// update takes the members above it by reference and so must be declared after them. Its lambda
// reads lateNight at the time of the call, which lets a test switch it after construction.
struct BoardUpdateTest : ::testing::Test {
    FakeServices fakes;
    RouteTable data;
    OptionsModel options{fakes.clock};
    RecordingCells cells;
    RecordingStrip strip;
    RecordingPreview preview;
    bool lateNight = false;
    BoardUpdate update{
        {data, options, cells, strip, preview, fakes.ports(), [this] { return lateNight; }}};

    // In the fixture's rows Data(i) is ten times the row plus i, so cell 7 of row 1 shows 17
    // unless a test changes it.
    BoardUpdateTest() {
        loadRoute(data, makeRoute(5));
        data.route = "00012";
        data.section = 1;
    }
    // The fare of cell 1 is in column 3, hence the offset of 2.
    void setFare(int row, int cell, int value) { data.set(row, cell + 2, value); }
};

TEST_F(BoardUpdateTest, FaresFromTheSectionOnAndCellsBelowItUntouched) {
    data.section = 5;
    update.showRow(3);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(cells.at(i), "") << i;
    // Row 3 gives 30 + i, so the first cell written, cell 5, shows 35.
    for (int i = 5; i <= 60; ++i) EXPECT_EQ(cells.at(i), QString::number(30 + i)) << i;
    EXPECT_EQ(strip.names, QStringList{"停留所3"});
}

// Fares run from the section up to cell 60, so a section of 61 leaves none to write, but the stop
// name is still shown.
TEST_F(BoardUpdateTest, SectionAboveSixtyWritesNoFare) {
    data.section = 61;
    update.showRow(1);
    EXPECT_EQ(cells.writes, 0);
    EXPECT_EQ(strip.names, QStringList{"停留所1"});
}

TEST_F(BoardUpdateTest, LateNightDoublesEveryFareButMinusOne) {
    struct Case {
        int fare, shown;
    };
    // -1 is passed on as it is, while other negative fares are doubled. The last two cases reach
    // the ends of the 16-bit range without leaving it: 2 * 16383 is 32766 and 2 * -16384 is
    // -32768.
    const Case cases[] = {{150, 300}, {-1, -1}, {0, 0}, {-2, -4}, {16383, 32766}, {-16384, -32768}};
    lateNight = true;
    for (const Case& c : cases) {
        setFare(1, 7, c.fare);
        update.showRow(1);
        EXPECT_EQ(cells.at(7), QString::number(c.shown)) << c.fare;
    }
    lateNight = false;
    setFare(1, 7, 150);
    update.showRow(1);
    EXPECT_EQ(cells.at(7), "150");
}

TEST_F(BoardUpdateTest, DoubledFareOutsideSixteenBitsStopsAtThatCell) {
    lateNight = true;
    // The first values past each end: doubled they are 32768 and -32770, which 16 bits cannot
    // hold.
    for (int fare : {16384, -16385}) {
        cells = RecordingCells{};
        strip.names.clear();
        preview.calls.clear();
        setFare(2, 10, fare);
        try {
            update.showRow(2);
            FAIL() << "no overflow for " << fare;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), Failure::Overflow);
        }
        // Cell 9 was written before the failure and keeps its doubled fare, 2 * 29 = 58. Cell 10
        // fails, and cell 11, the strip and the preview are never reached.
        EXPECT_EQ(cells.at(9), QString::number(2 * (20 + 9)));
        EXPECT_EQ(cells.at(10), "");
        EXPECT_EQ(cells.at(11), "");
        EXPECT_TRUE(strip.names.isEmpty());
        EXPECT_TRUE(preview.calls.isEmpty());
    }
}

TEST_F(BoardUpdateTest, InformationDigitsOverwriteTheirCells) {
    // The cell and column options are list positions counted from 0, so a stopCell of 11 means
    // cell 12, and a shownColumn of 149 means Data(150), which is 190 in row 4. Where no digit is
    // switched on, cell 12 keeps its fare of 52.
    struct Case {
        const char* name;
        std::vector<std::pair<const opt::Key*, int>> settings;
        int cell;
        QString shown;
    };
    // Row 4 of the fixture: ticket number 4, Data(i) = 40 + i.
    const Case cases[] = {
        {"order number", {{&opt::showStopInCell, 1}, {&opt::stopCell, 11}}, 12, "4"},
        {"order number from 0",
         {{&opt::showStopInCell, 1}, {&opt::stopCountFromZero, 1}, {&opt::stopCell, 11}},
         12,
         "3"},
        {"from 0 alone does nothing",
         {{&opt::stopCountFromZero, 1}, {&opt::stopCell, 11}},
         12,
         "52"},
        {"ticket number", {{&opt::showTicketInCell, 1}, {&opt::ticketCell, 0}}, 1, "4"},
        {"route number as entered",
         {{&opt::showRouteInCell, 1}, {&opt::routeCell, 59}},
         60,
         "'00012'"},
        {"data column",
         {{&opt::showColumnInCell, 1}, {&opt::shownColumn, 149}, {&opt::columnCell, 19}},
         20,
         "190"},
        {"below the section", {{&opt::showTicketInCell, 1}, {&opt::ticketCell, 1}}, 2, "4"},
    };
    for (const Case& c : cases) {
        // New options for each case, so that no setting carries over to the next one.
        OptionsModel fresh{fakes.clock};
        BoardUpdate u{{data, fresh, cells, strip, preview, fakes.ports(), [] { return false; }}};
        for (const auto& [control, value] : c.settings) fresh.setValue(*control, value);
        cells = RecordingCells{};
        // With the section at 5, cell 2 gets no fare; the last case shows that an information
        // digit is written there all the same.
        data.section = 5;
        u.showRow(4);
        EXPECT_EQ(cells.at(c.cell), c.shown) << c.name;
    }
}

TEST_F(BoardUpdateTest, OrderAndTicketAtOneCellShowTheTicketNumber) {
    options.set(opt::showStopInCell, true);
    options.set(opt::stopCell, 2);
    options.set(opt::showTicketInCell, true);
    options.set(opt::ticketCell, 2);
    // Row 2 would have 2 as both order and ticket number. The 99 tells them apart and shows that
    // the ticket number is written later.
    data.set(2, 2, 99);
    update.showRow(2);
    EXPECT_EQ(cells.at(3), "99");
}

TEST_F(BoardUpdateTest, DataColumnIsNeverDoubled) {
    lateNight = true;
    options.set(opt::showColumnInCell, true);
    options.set(opt::shownColumn, 0);  // Data(1)
    options.set(opt::columnCell, 29);
    update.showRow(1);
    // Row 1 has 11 in Data(1), shown as it is, while the fare beside it is doubled: 2 * 41 = 82.
    EXPECT_EQ(cells.at(30), "11");
    EXPECT_EQ(cells.at(31), "82");  // fares still doubled
}

TEST_F(BoardUpdateTest, InformationDigitWithoutChosenEntryWritesNothing) {
    options.set(opt::showTicketInCell, true);
    // -1 means no list entry is chosen. Counted from 0 like the others it would lead to cell 0,
    // which does not exist.
    options.set(opt::ticketCell, -1);
    options.set(opt::showColumnInCell, true);
    options.set(opt::shownColumn, -1);
    // Keeps the fares out, so that any write counted would come from an information digit.
    data.section = 61;
    update.showRow(1);
    EXPECT_EQ(cells.writes, 0);
}

TEST_F(BoardUpdateTest, PreviewIsClearedEveryTimeAndDrawnOnlyWhenOn) {
    update.showRow(2);
    // The preview is off by default, yet an earlier drawing still has to be cleared.
    EXPECT_EQ(preview.calls, QStringList{"clear"});

    struct Case {
        opt::TicketDate option;
        QString date;
    };
    data.ticketDate = "01-02-2023";
    options.set(opt::ticketFixedDate, "2025/01/01");
    const Case cases[] = {{opt::TicketDate::Today, "12-19-2024"},
                          {opt::TicketDate::OfRoute, "01-02-2023"},
                          {opt::TicketDate::Fixed, "2025/01/01"}};
    options.set(opt::ticketPreview, true);
    for (const Case& c : cases) {
        options.set(opt::ticketDate, c.option);
        // Each case must compare only the calls of its own run.
        preview.calls.clear();
        update.showRow(3);
        EXPECT_EQ(preview.calls, QStringList({"clear", "draw 3 " + c.date}))
            << c.date.toStdString();
    }
}

TEST_F(BoardUpdateTest, TheStopNameComesLastAndNoPaintIsForced) {
    update.showRow(5);
    // Not even a wait of 0, which would run the pending events.
    EXPECT_TRUE(fakes.waiter.waits.empty());
    EXPECT_EQ(strip.names, QStringList{"停留所5"});
}

TEST_F(BoardUpdateTest, RowOutsideTheTableFailsBeforeAnyWrite) {
    // The row is checked before anything is shown, so a bad one leaves the board as it was instead
    // of half updated.
    for (int row : {0, 302}) {
        try {
            update.showRow(row);
            FAIL() << row;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), Failure::SubscriptOutOfRange);
        }
    }
    EXPECT_EQ(cells.writes, 0);
    EXPECT_TRUE(strip.names.isEmpty());
}

}  // namespace
