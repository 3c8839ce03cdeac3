/*
 * Steps the current stop forward and back through a loaded route and checks the index, the sound
 * and the row shown. A step first tests the ends, then moves the index, plays the sound chosen by
 * the options, and shows the new row once the sound call reports its end. Sound and board write to
 * one log, so their order can be compared. The index counts from 0 and the rows shown from 1.
 */
#include <gtest/gtest.h>

#include "core/OptionsModel.h"
#include "core/Stepping.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"

namespace {

struct SteppingTest : ::testing::Test {
    FakeServices fakes;
    CallLog log;
    RouteTable data;
    OptionsModel options{fakes.clock};
    RecordingSound sound;
    Stepping stepping{
        {data, options, sound, [this](int row) { log.calls << QString("disp %1").arg(row); }}};

    SteppingTest() {
        sound.log = &log;
        options.set(opt::steppingSound, "step.wav");
        options.set(opt::steppingSound1, "one.wav");
        options.set(opt::steppingSound2, "two.wav");
        options.set(opt::steppingSound3, "three.wav");
    }
    // The index is set directly, without the checks of a step, so tests can also start from
    // positions that do not fit the count.
    void setRoute(int count, int index) {
        loadRoute(data, makeRoute(count));
        data.stopIndex = static_cast<int16_t>(index);
    }
};

TEST_F(SteppingTest, MovesOneRowAndStopsHardAtBothEnds) {
    struct Case {
        int count, index, direction;
        int expectedIndex;
        bool moved;
    };
    // From index 3 of five stops a forward step reaches index 4 and shows row 5. The next one
    // would need index 5, so it returns false and leaves everything alone.
    const Case cases[] = {
        {5, 0, Stepping::Back, 0, false},
        {5, 0, Stepping::Forward, 1, true},
        {5, 3, Stepping::Forward, 4, true},
        {5, 4, Stepping::Forward, 4, false},
        {5, 4, Stepping::Back, 3, true},
        {2, 1, Stepping::Forward, 1, false},
        {5, 2, 7, 2, true},  // no move, sound and board again
    };
    for (const Case& c : cases) {
        setRoute(c.count, c.index);
        log.calls.clear();
        EXPECT_EQ(stepping.step(c.direction), c.moved);
        EXPECT_EQ(data.stopIndex, c.expectedIndex);
        if (c.moved)
            EXPECT_EQ(log.calls, QStringList({"sound step.wav S2 0 0",
                                              QString("disp %1").arg(c.expectedIndex + 1)}));
        else
            EXPECT_TRUE(log.calls.isEmpty()) << "no sound and no repaint at an end";
    }
}

TEST_F(SteppingTest, TwoStopRouteWalksForwardAndBack) {
    setRoute(2, 0);
    QList<int> rows;
    // 1 is forward and 0 is back: the first step reaches row 2, the second is stopped there, the
    // third returns to row 1 and the fourth is stopped again.
    for (int dir : {1, 1, 0, 0}) {
        stepping.step(dir);
        rows << data.stopIndex + 1;
    }
    EXPECT_EQ(rows, QList<int>({2, 2, 1, 1}));
}

TEST_F(SteppingTest, ForwardNeverLeavesTheLoadedRowsOrTheTable) {
    // A rejected route left a smaller count behind the current stop.
    setRoute(10, 7);
    // Forward compares the index with the count, so 7 against 3 refuses. Back looks only at the
    // lower end and still works, which lets the user leave such a position.
    data.stopCount = 3;
    EXPECT_FALSE(stepping.step(Stepping::Forward));
    EXPECT_EQ(data.stopIndex, 7);
    EXPECT_TRUE(stepping.step(Stepping::Back));
    EXPECT_EQ(data.stopIndex, 6);

    // Before the first route: nothing to step to.
    RouteTable empty;
    Stepping s{{empty, options, sound, [](int) {}}};
    EXPECT_FALSE(s.step(Stepping::Forward));
    EXPECT_FALSE(s.step(Stepping::Back));

    // A file of more records than the table holds.
    setRoute(3, 299);
    // Index 299 may still move to 300, which is row 301, the table's last. After that the table's
    // size stops the step although the count of 400 would allow more.
    data.stopCount = 400;
    EXPECT_TRUE(stepping.step(Stepping::Forward));
    EXPECT_EQ(data.stopIndex + 1, 301);
    EXPECT_FALSE(stepping.step(Stepping::Forward));
    EXPECT_EQ(data.stopIndex + 1, 301);
}

TEST_F(SteppingTest, SoundByDataColumnOfTheNewRow) {
    options.set(opt::steppingSoundRule, opt::SoundRule::ByValue);
    // The option holds a list position counted from 0, so 2 means data column 3.
    options.set(opt::steppingSoundColumn, 2);  // column 3
    struct Case {
        int value;
        QString sound;
    };
    const Case cases[] = {{1, "one.wav"}, {2, "two.wav"}, {3, "three.wav"},
                          {0, ""},        {4, ""},        {-1, ""}};
    for (const Case& c : cases) {
        setRoute(3, 0);
        // Data column 3 is table column 3 + 2 = 5. The value goes into row 2, the row stepped
        // onto, because the sound follows the new row and not the one being left.
        data.set(2, 3 + 2, c.value);
        log.calls.clear();
        stepping.step(Stepping::Forward);
        QStringList expected;
        // Values outside 1 to 3 choose no sound, but the row must be shown all the same.
        if (!c.sound.isEmpty()) expected << "sound " + c.sound + " S2 0 0";
        expected << "disp 2";
        EXPECT_EQ(log.calls, expected) << c.value;
    }
}

TEST_F(SteppingTest, SynchronousChoiceWaitsForTheSound) {
    setRoute(3, 0);
    options.set(opt::steppingSoundWait, opt::SoundWait::ToEnd);
    stepping.step(Stepping::Forward);
    // The 1 after the channel is the request to wait; the steps without this option log 0 there.
    EXPECT_EQ(sound.played, QStringList{"step.wav S2 1 0"});
}

// The row is shown once the waited sound has ended, not while it plays.
TEST_F(SteppingTest, AWaitedSoundShowsTheRowWhenItEnds) {
    setRoute(3, 0);
    options.set(opt::steppingSoundWait, opt::SoundWait::ToEnd);
    // The fake keeps back the end of each sound until endSounds is called, which makes the time in
    // between testable.
    sound.holdEnds = true;
    bool shown = false;
    // The step already returns true here, before the row is shown: the result tells that it was
    // accepted, not that the board is up to date.
    EXPECT_TRUE(stepping.step(Stepping::Forward, [&] { shown = true; }));
    EXPECT_EQ(log.calls, QStringList{"sound step.wav S2 1 0"});
    EXPECT_FALSE(shown);
    sound.endSounds();
    EXPECT_EQ(log.calls, QStringList({"sound step.wav S2 1 0", "disp 2"}));
    EXPECT_TRUE(shown);

    // Dropped (the quit), a pending step never shows its row.
    log.calls.clear();
    stepping.step(Stepping::Forward);
    // The sound's end still arrives after this, so the drop has to make that late call do nothing.
    stepping.dropPending();
    sound.endSounds();
    EXPECT_EQ(log.calls, QStringList{"sound step.wav S2 1 0"});
}

TEST_F(SteppingTest, DataColumnWithoutChosenEntryPlaysNothing) {
    setRoute(3, 0);
    options.set(opt::steppingSoundRule, opt::SoundRule::ByValue);
    // -1 is a list without a selection. It must not be used as a column, and the step goes on in
    // silence.
    options.set(opt::steppingSoundColumn, -1);
    EXPECT_TRUE(stepping.step(Stepping::Forward));
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_EQ(log.calls, QStringList{"disp 2"});
}

TEST_F(SteppingTest, BackWorksDownToRowOneWhateverTheSection) {
    setRoute(8, 4);
    data.section = 5;
    // The loop relies on step returning false at index 0. Section 5 is set to show that it forms
    // no lower limit.
    while (stepping.step(Stepping::Back)) {
    }
    EXPECT_EQ(data.stopIndex, 0);
}

}  // namespace
