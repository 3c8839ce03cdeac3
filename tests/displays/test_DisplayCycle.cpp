/*
 * Runs a DisplayCycle of 4000 ms steps on a hand-moved clock, so time passes only where a test
 * calls advanceMs. The fixture logs the steps the cycle reports, which lets a test check the way
 * taken as well as the current index.
 */
#include <gtest/gtest.h>

#include "ui/displays/DisplayCycle.h"
#include "widgets/strip/ManualScrollClock.h"

namespace {

struct CycleTest : ::testing::Test {
    ManualScrollClock* clock = nullptr;
    std::unique_ptr<DisplayCycle> cycle;
    std::vector<int> steps;

    CycleTest() {
        auto c = std::make_unique<ManualScrollClock>();
        clock = c.get();
        cycle = std::make_unique<DisplayCycle>(std::move(c), std::chrono::milliseconds(4000));
        cycle->setOnStep([this](int i) { steps.push_back(i); });
    }
};

TEST_F(CycleTest, StepsRoundAtItsInterval) {
    cycle->setCount(3);
    clock->advanceMs(3999);
    EXPECT_EQ(cycle->current(), 0);
    clock->advanceMs(1);
    EXPECT_EQ(cycle->current(), 1);
    // Two more intervals in one advance: from 1 to 2, then round to 0, and the callback has to
    // report both.
    clock->advanceMs(8000);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 0}));
}

TEST_F(CycleTest, OneOrNoPictureStandsStill) {
    for (int count : {0, 1}) {
        cycle->setCount(count);
        EXPECT_FALSE(clock->wakePending()) << count;
        clock->advanceMs(60000);
        EXPECT_EQ(cycle->current(), 0);
    }
    EXPECT_TRUE(steps.empty());
}

TEST_F(CycleTest, ANewCountStartsOverTheSameGoesOn) {
    cycle->setCount(3);
    clock->advanceMs(4000);
    cycle->setCount(3);
    EXPECT_EQ(cycle->current(), 1);
    cycle->setCount(2);
    EXPECT_EQ(cycle->current(), 0);
    // Without the restart below, the step would come after 1000 ms more, well within the 3999 that
    // must pass without one.
    clock->advanceMs(3000);
    cycle->restart();  // a full interval again
    clock->advanceMs(3999);
    EXPECT_EQ(cycle->current(), 0);
    clock->advanceMs(1);
    EXPECT_EQ(cycle->current(), 1);
}

}  // namespace
