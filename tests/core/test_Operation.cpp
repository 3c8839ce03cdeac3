// The operation driven as the views drive it, without windows: what it leaves
// in the board state and the operation's state, and the signals followers see.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/AnnouncementTape.h"
#include "core/FareFile.h"
#include "core/Operation.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"

namespace {

// Announcements whose lines are step flags: a press moves the board when its
// line says so; loading fails for a route without lines.
struct ScriptedTape : AnnouncementTape {
    // Null until reportTo hands it over; the methods that use it check for that first. The tape
    // doesn't own it.
    OperationState* state = nullptr;
    bool speech = true;
    std::vector<bool> steps;  // the loaded route's lines
    size_t at = 0;
    QStringList loaded;

    // Notes the stem, rewinds to the first line and publishes whether there is anything to say.
    // The flags are taken from steps at this moment, so a test has to fill or clear steps before
    // it sets the route.
    void loadRoute(const QString&, const QString& stem) override {
        loaded << stem;
        at = 0;
        if (state) {
            state->setAnnounceButtonsEnabled(!steps.empty());
            state->setReadyToAnnounce(speech && !steps.empty());
        }
    }
    // The result tells the operation whether to move the board. Lines are used up whether or not
    // they step: with {true, true} two calls give true and a third gives false, because at has
    // reached 2. A call while not ready uses up nothing.
    bool nextLine(const TapeSoundOptions&) override {
        if (!state || !state->readyToAnnounce() || at >= steps.size()) return false;
        return steps[at++];
    }
    bool previousLine(const TapeSoundOptions&) override { return false; }
    void stopSpeaking() override {}
    bool speechAvailable() const override { return speech; }
    void startSpeech() override {
        if (!state) return;
        state->setSpeechAvailable(speech);
        state->setAnnouncementsEnabled(speech);
    }
    void releaseSpeech() override {}
    void showVoiceSettings(QWidget*) override {}
    void reportTo(OperationState* s) override { state = s; }
};

struct OperationTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    RouteTable data;
    OptionsModel options{fakes.clock};
    RecordingSound sound;
    ScriptedTape tape;
    // Members are built in the order of declaration and destroyed in reverse, so what op is given
    // here has to be declared above it.
    Operation op{{data, options, sound, tape, fakes.ports()}};
    RecordingCells cells;
    RecordingStrip strip;
    RecordingBoardWindow window;
    RecordingScroll scroll;

    OperationTest() {
        // Points the fare folder at the temporary one, so that files made by writeRoute are found
        // by their stem.
        options.set(opt::fareFolder, dir.path());
        recordBoardState(op.board(), cells, strip, window, scroll);
        op.startSpeech();
    }
    void writeRoute(const QString& stem, int count) {
        writeBytes(dir.filePath(stem + ".hy3"), FareFile::encode(makeRoute(count)));
    }
    // Holds the timed wait of the lamp test and then runs it out, so the route is set and its
    // first board drawn when this returns. Tests that look at the lamp test itself do the two
    // halves by hand.
    void setRoute(const QString& route, const QString& section = "1") {
        fakes.waiter.holdTimed = true;
        op.setRoute(route, section);
        fakes.waiter.runTimed();
    }
};

TEST_F(OperationTest, RouteSettingDrawsTheLampTestThenTheSectionAndTellsFollowers) {
    writeRoute("12", 5);
    QSignalSpy routeSet(&op.state(), &OperationState::routeSet);
    QSignalSpy stops(&op.state(), &OperationState::stopShown);
    fakes.waiter.holdTimed = true;
    op.setRoute("12", "2");
    EXPECT_TRUE(op.lampTestRunning());
    EXPECT_EQ(op.board().cell(1).lamps, BoardState::Lamps::AllLit);
    EXPECT_EQ(op.board().stripText(), "系統設定");
    EXPECT_FALSE(op.state().stepEnabled());
    // Keys pressed during the test wait for its end.
    op.pressKey(RouteEntry::kRouteKey);
    op.pressKey(7);
    // The keys are held back, not dropped: the display is still empty here and shows 7 once the
    // test has ended.
    EXPECT_EQ(op.state().routeDisplay(), "");

    fakes.waiter.runTimed();
    EXPECT_FALSE(op.lampTestRunning());
    EXPECT_EQ(routeSet.count(), 1);
    EXPECT_EQ(routeSet.at(0).at(0).toString(), "12");
    ASSERT_EQ(stops.count(), 1);
    // Sections count from 1 and stop indexes from 0, so section "2" gives index 1.
    EXPECT_EQ(stops.at(0).at(0).toInt(), 1);
    EXPECT_EQ(op.state().stop().stopName, "停留所2");
    EXPECT_EQ(op.board().stripText(), "停留所2");
    EXPECT_EQ(op.board().cell(1).lamps, BoardState::Lamps::Value);
    EXPECT_EQ(cells.at(3), "23");
    EXPECT_TRUE(op.state().stepEnabled());
    EXPECT_TRUE(op.state().displayClearEnabled());
    EXPECT_EQ(op.state().routeDisplay(), "7");
}

// The preview follows the ticket in the state: every board update clears it,
// and only with the preview option on draws the stop's ticket after that.
TEST_F(OperationTest, EachBoardUpdateLeavesItsTicketForThePreview) {
    writeRoute("12", 5);
    options.set(opt::ticketPlugin, "a.4SP");
    for (const bool previewOn : {true, false}) {
        SCOPED_TRACE(previewOn);
        options.set(opt::ticketPreview, previewOn);
        // Declared inside the loop and captured by reference below, so both connections must be
        // cut before the pass ends; otherwise the next pass would write to a list that is gone.
        QStringList told;
        const OperationState& s = op.state();
        const auto cleared =
            QObject::connect(&s, &OperationState::ticketCleared, [&] { told << "cleared"; });
        const auto drawn = QObject::connect(
            &s, &OperationState::ticketDrawn, [&](const QString& plugin, const SeirikenValues& v) {
                told << QString("%1 %2 %3").arg(plugin, v.stopName).arg(v.row);
            });
        setRoute("12", "2");
        op.step(Stepping::Forward);
        QObject::disconnect(cleared);
        QObject::disconnect(drawn);

        // Setting the route and stepping are two board updates. Each gives one "cleared", followed
        // with the preview on by one drawing, for stop 2 and then stop 3.
        const QStringList expected =
            previewOn ? QStringList{"cleared", "a.4SP 停留所2 2", "cleared", "a.4SP 停留所3 3"}
                      : QStringList{"cleared", "cleared"};
        EXPECT_EQ(told, expected);
        EXPECT_EQ(s.ticketShown(), previewOn);
        EXPECT_EQ(s.ticket().stopName, previewOn ? "停留所3" : "");
    }
}

TEST_F(OperationTest, ActionsDuringTheLampTestRunInOrderAfterItAndLaterOnesAtOnce) {
    writeRoute("12", 5);
    fakes.waiter.holdTimed = true;
    op.setRoute("12", "2");
    QStringList actions;
    op.whenIdle([&] { actions << "first"; });
    op.whenIdle([&] { actions << "second"; });
    EXPECT_TRUE(actions.isEmpty());

    fakes.waiter.runTimed();
    EXPECT_EQ(actions, QStringList({"first", "second"}));
    // Nothing is running any more, so the action runs inside the call and the next line can
    // already see it.
    op.whenIdle([&] { actions << "now"; });
    EXPECT_EQ(actions.last(), "now");
}

TEST_F(OperationTest, StepsAndTheLateNightFareWriteTheBoard) {
    writeRoute("12", 3);
    setRoute("12");
    op.setLateNight(OperationState::Toggle::On);
    op.step(Stepping::Forward);
    EXPECT_EQ(op.state().stopIndex(), 1);
    // Twice the 23 that this cell shows at the same stop in the route-setting test, where the
    // late-night fare is off.
    EXPECT_EQ(cells.at(3), "46");
    op.step(Stepping::Forward);
    op.step(Stepping::Forward);  // the last stop is a hard stop
    // Three steps from index 0 go 1, 2 and then stay at 2, the last index of three stops.
    EXPECT_EQ(op.state().stopIndex(), 2);
    EXPECT_EQ(op.state().stop().stopName, "停留所3");
}

// Waiting for the stepping sound: the board shows the new stop when the sound
// has ended, and what the operator does meanwhile runs after that, in order.
TEST_F(OperationTest, AStepWaitingForItsSoundHoldsTheBoardAndLaterActionsTillItEnds) {
    writeRoute("12", 4);
    setRoute("12");
    options.set(opt::steppingSoundRule, opt::SoundRule::Always);
    options.set(opt::steppingSound, "step.wav");
    options.set(opt::steppingSoundWait, opt::SoundWait::ToEnd);
    // From here a sound ends when endSounds is called, which lets the test look at the board
    // between the start of a step and its drawing.
    sound.holdEnds = true;
    // Drops what was logged while the route was being set, so the counts below concern the
    // stepping sounds alone.
    sound.played.clear();
    QSignalSpy stepped(&op, &Operation::stepped);
    op.step(Stepping::Forward);
    op.step(Stepping::Forward);
    op.pressKey(RouteEntry::kRouteKey);
    op.pressKey(7);
    // One sound only: the second step hasn't begun, and the keys are queued behind it.
    EXPECT_EQ(sound.played, QStringList{"step.wav S2 1 0"});
    EXPECT_EQ(op.state().stopIndex(), 0);
    EXPECT_EQ(stepped.count(), 0);
    EXPECT_EQ(op.state().routeDisplay(), "");

    sound.endSounds();
    EXPECT_EQ(op.state().stopIndex(), 1);
    EXPECT_EQ(stepped.count(), 1);
    // Ending the first sound draws stop index 1 and starts the next queued step at once, whose own
    // sound now holds back the keys.
    EXPECT_EQ(sound.played.size(), 2) << "the second step's sound plays";
    EXPECT_EQ(op.state().routeDisplay(), "") << "the keys wait for the second step";

    sound.endSounds();
    EXPECT_EQ(op.state().stopIndex(), 2);
    EXPECT_EQ(stepped.count(), 2);
    EXPECT_EQ(op.state().routeDisplay(), "7");

    // The quit closes the sounds: a step still waiting never draws over it.
    op.step(Stepping::Forward);
    op.quitSteps().closeAllSounds();
    sound.endSounds();
    // The route has four stops, so index 3 exists and this step could have moved the board;
    // closing the sounds is what keeps it at 2.
    EXPECT_EQ(op.state().stopIndex(), 2);
}

TEST_F(OperationTest, DisplayClearBlanksTheBoardAndHoldsTheControlsTillOff) {
    writeRoute("12", 3);
    setRoute("12");
    op.setDisplayCleared(true);
    const OperationState& s = op.state();
    EXPECT_TRUE(s.displayCleared());
    EXPECT_FALSE(s.entryEnabled() || s.stepEnabled() || s.announcementsEnabled());
    EXPECT_EQ(op.board().cell(60).lamps, BoardState::Lamps::Dark);
    EXPECT_EQ(op.board().stripText(), "");
    EXPECT_EQ(window.calls, QStringList{"clear clock"});

    op.setDisplayCleared(false);
    EXPECT_FALSE(s.displayCleared());
    EXPECT_TRUE(s.entryEnabled() && s.stepEnabled() && s.announcementsEnabled());
    // Switching the clear off draws the current stop again from the state, so neither the route
    // nor the stop is lost: still stop 1, with its 13 in cell 3.
    EXPECT_EQ(op.board().stripText(), "停留所1");
    EXPECT_EQ(cells.at(3), "13");
}

// Route 12 has announcements, route 3 none: after display clear on and off on
// route 3, announcing forward neither speaks 12's lines nor moves 3's board.
TEST_F(OperationTest, AnEarlierRoutesAnnouncementsNeverMoveTheRouteSetNow) {
    writeRoute("12", 5);
    writeRoute("3", 5);
    // Has to be set before setRoute, since the tape reads it while loading the route.
    tape.steps = {true, true};
    setRoute("12");
    EXPECT_TRUE(op.state().readyToAnnounce());
    op.announceNext();
    EXPECT_EQ(op.state().stopIndex(), 1);

    // Makes the next load report a route without lines, which takes back the readiness that route
    // 12 had set.
    tape.steps.clear();
    setRoute("3");
    EXPECT_FALSE(op.state().readyToAnnounce());
    op.setDisplayCleared(true);
    // Switching the clear off enables the announcements again, and this must not make the tape
    // ready for a route that has no lines.
    op.setDisplayCleared(false);
    op.announceNext();
    // Route 3 has five stops, so there was room to move; the index stays 0 because the
    // announcement gave no step.
    EXPECT_EQ(op.state().stopIndex(), 0);
    EXPECT_EQ(op.state().routeNo(), "3");
}

TEST_F(OperationTest, ScrollAndBacklightLiveInTheBoardState) {
    op.setScroll(300, 2000);
    EXPECT_EQ(op.board().scrollSpeed(), 300);
    EXPECT_EQ(op.board().scrollStartWait(), 2000);
    EXPECT_EQ(scroll.set, (std::vector<std::pair<int, int>>{{300, 2000}}));
    QSignalSpy switched(&op.board().backlight(), &BacklightMode::switched);
    op.switchBacklight(2);
    EXPECT_EQ(op.board().backlight().mode(), 2);
    EXPECT_EQ(switched.count(), 1);
}

}  // namespace
