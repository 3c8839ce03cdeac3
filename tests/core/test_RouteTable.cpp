/*
 * Checks the stop table through its numbered columns: how values are converted on storing, which
 * rows and columns exist, and that a refused value leaves the old one in place. Writes go through
 * set with a row and column, both counted from 1, and reads go through the row's named members.
 * Refusals arrive as thrown failures, which a small helper turns into numbers to compare.
 */
#include <gtest/gtest.h>

#include "core/RouteTable.h"
#include "platform/Failure.h"

namespace {

// Gives 0 when nothing was thrown, so an expected failure cannot pass unnoticed. Exceptions of
// other types go through and fail the test.
int failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.number();
    }
    return 0;
}

// Column 1 is the name, 2 the ticket number, and data n sits in column n + 2, so data 150 is
// column 152, the last one.
TEST(RouteTable, ColumnsAddressNameTicketAndData) {
    RouteTable d;
    d.set(7, 1, QStringLiteral("駅前"));
    d.set(7, 2, 12);
    d.set(7, 3, 150);
    d.set(7, 152, -1);
    EXPECT_EQ(d.row(7).stopName, "駅前");
    EXPECT_EQ(d.row(7).ticketNumber, 12);
    EXPECT_EQ(d.row(7).data(1), 150);
    EXPECT_EQ(d.row(7).data(150), -1);
    // A number stored as a name becomes its text; a numeric text stores as a number.
    d.set(1, 1, 42);
    d.set(1, 2, QStringLiteral(" 7 "));
    EXPECT_EQ(d.row(1).stopName, "42");
    EXPECT_EQ(d.row(1).ticketNumber, 7);
}

TEST(RouteTable, FailuresLeaveTheCellUnchanged) {
    RouteTable d;
    d.set(1, 2, 5);
    struct Case {
        int row, column;
        ScalarValue value;
        int failure;
    } cases[] = {
        {1, 2, 32768, Failure::Overflow},
        {1, 2, -32769, Failure::Overflow},
        {1, 2, 32767.5, Failure::Overflow},  // rounds to even: 32768
        {1, 2, QStringLiteral("abc"), Failure::TypeMismatch},
        {1, 2, QStringLiteral(""), Failure::TypeMismatch},
        {1, 153, 1, Failure::SubscriptOutOfRange},
        {1, 0, 1, Failure::SubscriptOutOfRange},
        {302, 2, 1, Failure::SubscriptOutOfRange},
        {0, 1, QStringLiteral("x"), Failure::SubscriptOutOfRange},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf([&] { d.set(c.row, c.column, c.value); }), c.failure)
            << c.row << "," << c.column;
    }
    EXPECT_EQ(d.row(1).ticketNumber, 5);
}

// Rounding first decides the edge cases: -32768.4 lies below the 16-bit range but becomes -32768
// and is stored, while 32766.5 goes to the even 32766.
TEST(RouteTable, RoundsHalfToEvenBeforeTheRangeCheck) {
    RouteTable d;
    const std::pair<double, int> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {32766.5, 32766}, {-32768.4, -32768}};
    for (auto [in, out] : cases) {
        d.set(1, 3, in);
        EXPECT_EQ(d.row(1).data(1), out) << in;
    }
}

TEST(RouteTable, ClearEmptiesEveryRow) {
    RouteTable d;
    d.set(301, 1, QStringLiteral("終点"));
    d.set(301, 2, 3);
    d.set(301, 100, 9);
    d.clear();
    EXPECT_EQ(d.row(301), StopRecord{});
    EXPECT_EQ(failureOf([&] { d.row(302); }), Failure::SubscriptOutOfRange);
    EXPECT_EQ(failureOf([&] { d.row(0); }), Failure::SubscriptOutOfRange);
}

}  // namespace
