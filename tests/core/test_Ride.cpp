/*
 * Checks the timetable reader, the ride that steps the board and speaks by itself, and the ride's
 * saved settings. A plan says how departures are timed; the ride then waits on the manual clock
 * and sends steps, sounds and speech to a recorder that logs them. Nothing moves until a test
 * advances the clock or ends a sound, unless autoEnd is on, so the log shows the exact order.
 * Interval rides wait for speech to end, while timetable rides cut it short.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/ride/Ride.h"
#include "core/ride/RideSettings.h"
#include "core/ride/Timetable.h"
#include "support/RideFakes.h"

namespace {

using Clocking = Ride::Clocking;

// Joins with CR LF and adds no final line break; an empty last entry in the list gives one.
QByteArray timetableText(const QStringList& lines) { return lines.join("\r\n").toUtf8(); }

// Four stops A to D; a greeting, a next-stop line for each leg, a line for
// stop C that is said on arrival, and a thank-you at the terminus.
struct RideTest : ::testing::Test {
    ManualRideClock clock;
    RecordingRideOutput out;
    Ride ride{clock, out};

    RideTest() {
        out.last = 4;
        // In each line the first flag marks one that opens a leg, the second one kept for the
        // arrival, and the last text names a sound played before it is said. Lines without flags
        // follow in their place.
        out.lines = {
            {"ようこそ", false, false, ""},    {"次はB", true, false, "pre"},
            {"Bで乗り換え", false, false, ""}, {"次はC", true, false, "pre"},
            {"Cです", false, true, ""},        {"次は終点D", true, false, "pre"},
            {"ありがとう", false, false, ""},
        };
        ride.setSounds({"request.wav", "door.wav"});
    }
    // Departures at 10:00, 10:02, 10:05 and the terminus at 10:09.
    static Timetable fourStops() {
        return Timetable::parse(timetableText({"A,10:00:00,10:00:00", "B,10:01:30,10:02:00",
                                               "C,10:04:00,10:05:00", "D,10:09:00,10:09:00"}),
                                "12tt.csv");
    }
    Ride::Plan timetablePlan(int scale = 1) {
        Ride::Plan p;
        p.clocking = Clocking::Timetable;
        p.timetable = fourStops();
        p.timeScale = scale;
        return p;
    }
    Ride::Plan intervalPlan(int seconds) {
        Ride::Plan p;
        p.clocking = Clocking::Interval;
        p.intervalS = seconds;
        return p;
    }
    // The board's row after each of the given steps of the clock.
    QList<int> rowsAfter(const QList<qint64>& steps) {
        QList<int> rows;
        for (qint64 t : steps) {
            // Each step adds to the one before, so {1999, 1} looks at the row one millisecond
            // before 2000 and then exactly at it.
            clock.advance(t);
            rows << out.row;
        }
        return rows;
    }
};

TEST(TimetableTest, ReadsTimesAndNamesTheBadLine) {
    struct Case {
        QStringList lines;
        size_t stops;
        QString error;  // empty: read
    };
    const Case cases[] = {
        {{"A,07:05:00,07:05:30", "\"B, 北\",7:10:00,07:11:00"}, 2, {}},
        {{"stop,arrival,departure", "1,23:59:00,24:01:00", "2,25:10:00,25:10:00", ""}, 2, {}},
        {{"A,07:05:00,07:05:00", "B,07:61:00,07:62:00"},
         0,
         "12tt.csv の 2 行目: 到着時刻「07:61:00」が読めません。"},
        {{"A,07:05:00", "B,07:06:00,07:06:00"},
         0,
         "12tt.csv の 1 行目: 「停留所,到着,発車」の 3 つの欄がありません。"},
        {{"A,07:05:00,07:05:00", "", "B,07:06:00,7時"},
         0,
         "12tt.csv の 3 行目: 発車時刻「7時」が読めません。"},
        {{"A,07:05:00,07:04:00"}, 0, "12tt.csv の 1 行目: 発車時刻が到着時刻より前です。"},
        {{"A,07:05:00,07:06:00", "B,07:05:30,07:07:00"},
         0,
         "12tt.csv の 2 行目: 到着時刻が前の停留所の発車時刻より前です。"},
        {{""}, 0, "12tt.csv の 1 行目: 停留所の時刻がありません。"},
    };
    for (const Case& c : cases) {
        const Timetable t = Timetable::parse(timetableText(c.lines), "12tt.csv");
        EXPECT_EQ(t.error, c.error) << c.lines.join('|').toStdString();
        // One bad line gives no stops at all, even when the lines before it were good, so half a
        // timetable can't be used.
        EXPECT_EQ(t.stops.size(), c.stops);
    }
    const Timetable t =
        Timetable::parse(timetableText({"\"B, 北\",7:10:00,07:11:00", "C,24:01:05,24:01:05"}), "x");
    ASSERT_EQ(t.stops.size(), 2u);
    EXPECT_EQ(t.stops[0].stop, "B, 北");
    EXPECT_EQ(t.stops[0].arrivalS, 7 * 3600 + 600);
    // Times are seconds from midnight that run on past 24 hours: 24:01:05 is 86400 + 65, which
    // keeps a stop after midnight later than those before it.
    EXPECT_EQ(t.stops[1].departureS, 24 * 3600 + 65);
}

TEST(TimetableTest, MissingFileIsNamed) {
    QTemporaryDir dir;
    const Timetable t = Timetable::readFile(dir.filePath("12tt.csv"));
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.error.contains("12tt.csv"));
}

TEST_F(RideTest, IntervalRideStepsEveryStopSayingEachLineAfterTheChime) {
    QSignalSpy finished(&ride, &Ride::finished);
    // An empty text means the ride has started; a refusal returns its message instead.
    ASSERT_EQ(ride.start(intervalPlan(5)), "");
    // Starting alone doesn't step the board here; the first departure is due at once and comes
    // when the clock runs, even by 0 ms.
    clock.advance(0);
    // The step comes first; nothing is said while the chime plays.
    EXPECT_EQ(out.log, QStringList({"step 2", "play chime S2"}));
    out.endSound(SoundChannel::Stepping);
    EXPECT_EQ(out.log.mid(2), QStringList({"say ようこそ"}));
    out.endSpeech();
    EXPECT_EQ(out.log.mid(3), QStringList({"play pre S3"}));
    out.endSound(SoundChannel::Announcement);
    out.endSpeech();
    out.endAll();
    EXPECT_EQ(out.log.mid(4), QStringList({"say 次はB", "say Bで乗り換え"}));
    out.log.clear();

    // Five seconds after the departure: B, and on at once to C.
    clock.advance(4999);
    EXPECT_EQ(out.row, 2);
    clock.advance(1);
    EXPECT_EQ(out.row, 3);
    out.endAll();
    clock.advance(5000);  // arrival at C: its line, then the last leg
    out.endAll();
    // The log covers two legs. The step to 4 comes only after the arrival line for C has been
    // spoken, although the arrival and the departure fall due together.
    EXPECT_EQ(out.log,
              QStringList({"step 3", "play chime S2", "play pre S3", "say 次はC", "say Cです",
                           "step 4", "play chime S2", "play pre S3", "say 次は終点D"}));
    // Row 4 is already on the board, but the bus is still on its way there, so the ride isn't
    // over.
    EXPECT_EQ(finished.count(), 0);
    out.log.clear();
    clock.advance(5000);  // the terminus: what is left, then the end
    out.endAll();
    EXPECT_EQ(out.log, QStringList({"say ありがとう"}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(ride.state(), Ride::State::Finished);
    EXPECT_TRUE(out.overlaps.isEmpty()) << out.overlaps.join(", ").toStdString();
}

TEST_F(RideTest, IntervalDepartureWaitsUntilEverythingIsSaid) {
    ride.start(intervalPlan(1));
    clock.advance(0);
    // The interval of 1 s has passed three times over, yet the step waits for the sound and then
    // for the lines behind it.
    clock.advance(3000);  // the chime never ended: the next stop waits
    EXPECT_EQ(out.row, 2);
    out.endAll();
    clock.advance(0);
    EXPECT_EQ(out.row, 3);
}

TEST_F(RideTest, TimetableStepsAtItsTimesScaled) {
    out.autoEnd = true;
    QSignalSpy arrived(&ride, &Ride::arrived);
    QSignalSpy finished(&ride, &Ride::finished);
    // At scale 60 the departures at 120 s and 300 s fall at 2000 ms and 5000 ms, and the terminus
    // at 540 s falls at 9000 ms.
    ASSERT_EQ(ride.start(timetablePlan(60)), "");
    // Departures at 0, 120 and 300 s; the terminus at 540 s: a sixtieth of that.
    EXPECT_EQ(rowsAfter({0, 1999, 1, 2999, 1, 3999}), QList<int>({2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(finished.count(), 0);
    clock.advance(1);
    EXPECT_EQ(finished.count(), 1);
    // The advances above add up to 9000 ms, which is 540 s divided by 60.
    EXPECT_EQ(clock.now, (9 * 60 - 0) * 1000 / 60);
    // Arrivals at B, C and D; the stop where the ride starts sends none.
    ASSERT_EQ(arrived.count(), 3);
    EXPECT_EQ(arrived.last().at(0).toInt(), 4);

    // At ×1 the same ride takes the timetable's own minutes.
    out.row = 1;
    // A finished ride can be started again on the same object, with its time counted from zero.
    ride.start(timetablePlan(1));
    EXPECT_EQ(rowsAfter({119'999, 1, 180'000}), QList<int>({2, 3, 4}));
}

TEST_F(RideTest, PauseHoldsTheClockAndResumeGoesOn) {
    out.autoEnd = true;
    ride.start(timetablePlan(60));
    clock.advance(1000);
    ride.pause();
    EXPECT_EQ(ride.state(), Ride::State::Paused);
    clock.advance(10'000);
    EXPECT_EQ(out.row, 2);
    // The ride's time is the timetable's time, not the clock's: 1000 ms at scale 60 make 60 s, and
    // the 10 s spent paused add nothing.
    EXPECT_EQ(ride.rideMs(), 60'000);
    ride.resume();
    clock.advance(999);
    EXPECT_EQ(out.row, 2);
    // The second departure needs 2000 running milliseconds: 1000 before the pause and 999 + 1
    // after it.
    clock.advance(1);
    EXPECT_EQ(out.row, 3);
    // Pause and resume at once, twice: the timetable's time is kept.
    ride.pause();
    ride.resume();
    // From 120 s to 300 s is 180 s, or 3000 ms at scale 60, so nothing was lost or gained by
    // pausing at the very moment of a departure.
    EXPECT_EQ(rowsAfter({2999, 1}), QList<int>({3, 4}));
}

TEST_F(RideTest, StopButtonLightsTheLampUntilTheArrivalAndUnrequestedStopsArePassed) {
    out.autoEnd = true;
    QSignalSpy lamp(&ride, &Ride::stopRequestChanged);
    QSignalSpy arrived(&ride, &Ride::arrived);
    ride.start(timetablePlan(60));
    clock.advance(0);
    out.log.clear();
    // Nobody asks for B: the bus passes it, saying nothing, and still steps on.
    clock.advance(1500);
    // B's arrival at 90 s falls at 1500 ms. It is signalled even though the bus passes, with false
    // as its second argument.
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_FALSE(arrived.last().at(1).toBool());
    EXPECT_TRUE(out.log.isEmpty());
    clock.advance(500);
    EXPECT_EQ(out.row, 3);

    // A request for C: the sound, the lamp; a second press changes nothing.
    ride.requestStop();
    ride.requestStop();
    EXPECT_TRUE(ride.stopRequested());
    // The lamp signal reports changes, so the second press while it is lit sends none.
    EXPECT_EQ(lamp.count(), 1);
    out.log.clear();
    clock.advance(2000);  // C at 240 s
    EXPECT_EQ(out.log, QStringList({"say Cです"}));
    // The arrival serves the request: the lamp goes out and the arrival signal carries true.
    EXPECT_FALSE(ride.stopRequested());
    ASSERT_EQ(lamp.count(), 2);
    EXPECT_FALSE(lamp.last().at(0).toBool());
    EXPECT_TRUE(arrived.last().at(1).toBool());
    // The terminus stops without a request.
    clock.advance(5000);
    EXPECT_TRUE(arrived.last().at(1).toBool());
    EXPECT_EQ(ride.state(), Ride::State::Finished);
}

TEST_F(RideTest, StopRequestSoundAndOperatorSteps) {
    // No ride is running here, and the button still sounds and lights the lamp.
    ride.requestStop();
    EXPECT_EQ(out.log, QStringList({"play request.wav S4"}));
    EXPECT_TRUE(ride.stopRequested());
    // Outside a ride the bus leaving the stop by hand puts the lamp out.
    ride.boardStepped();
    EXPECT_FALSE(ride.stopRequested());
}

TEST_F(RideTest, OpenDoorsHoldTheDepartureUntilClosed) {
    out.autoEnd = false;
    ride.start(timetablePlan(60));
    clock.advance(0);
    out.endAll();
    clock.advance(1500);  // at B (arrived, passed)... ask for C and stop there
    // Without this request the bus would pass C, and the doors could not be opened there.
    ride.requestStop();
    clock.advance(500);
    out.endAll();
    clock.advance(2000);  // at C
    out.endAll();
    ASSERT_TRUE(ride.atStop());
    QSignalSpy doors(&ride, &Ride::doorsChanged);
    out.log.clear();
    ride.toggleDoors();
    EXPECT_EQ(ride.doors(), Ride::Doors::Opening);
    // The doors move for as long as their sound plays on the Keys channel; its end is what makes
    // them open or closed.
    out.endSound(SoundChannel::Keys);
    EXPECT_EQ(ride.doors(), Ride::Doors::Open);
    clock.advance(10'000);  // long past the departure at 300 s
    // The clock stands at 14000 ms and the departure was due at 5000 ms, so only the open doors
    // hold the bus.
    EXPECT_EQ(out.row, 3);
    ride.toggleDoors();
    EXPECT_EQ(ride.doors(), Ride::Doors::Closing);
    // Closing has two parts: the warning is spoken first, and its end starts the door sound.
    out.endSpeech();
    EXPECT_EQ(out.row, 3) << "the doors still move";
    out.endSound(SoundChannel::Keys);
    EXPECT_EQ(ride.doors(), Ride::Doors::Closed);
    // The overdue departure follows as soon as the doors are shut, with no further advance of the
    // clock.
    EXPECT_EQ(out.row, 4);
    EXPECT_EQ(out.log.mid(0, 4),
              QStringList({"play door.wav S1", "say 扉が閉まります。ご注意ください。",
                           "play door.wav S1", "step 4"}));
    // Opening, Open, Closing and Closed, one signal for each.
    EXPECT_EQ(doors.count(), 4);
    // Between stops the doors stay shut.
    ride.toggleDoors();
    EXPECT_EQ(ride.doors(), Ride::Doors::Closed);
}

TEST_F(RideTest, TimetableDepartureCutsWhatIsStillSaid) {
    ride.start(timetablePlan(60));
    clock.advance(0);
    // Ends the chime, so that the greeting is being spoken when the next departure comes.
    out.endSound(SoundChannel::Stepping);
    // Still greeting at the next departure: cut, and the next leg's chime first.
    clock.advance(2000);
    EXPECT_EQ(out.row, 3);
    EXPECT_TRUE(out.log.contains("hush"));
    // The lines left over from the first leg are dropped too: after the cut the new leg starts
    // with its own chime.
    EXPECT_EQ(out.log.last(), "play chime S2");
    EXPECT_TRUE(out.overlaps.isEmpty()) << out.overlaps.join(", ").toStdString();
}

TEST_F(RideTest, StartsAtAnyStopWithThatStopsLines) {
    out.autoEnd = true;
    Ride::Plan p = intervalPlan(2);
    // The board is first put on stop 3, and the lines of the two legs before it are skipped,
    // including the arrival line for C.
    p.fromRow = 3;
    ASSERT_EQ(ride.start(p), "");
    clock.advance(0);
    EXPECT_EQ(out.log,
              QStringList({"show 3", "step 4", "play chime S2", "play pre S3", "say 次は終点D"}));
    clock.advance(2000);
    EXPECT_EQ(out.log.last(), "say ありがとう");
    EXPECT_EQ(ride.state(), Ride::State::Finished);
}

TEST_F(RideTest, RefusesAndChangesNothing) {
    struct Case {
        Ride::Plan plan;
        int last;
        QString error;
    };
    Ride::Plan bad = timetablePlan();
    bad.timetable =
        Timetable::parse(timetableText({"A,10:00:00,10:00:00", "B,1000,10:01:00"}), "12tt.csv");
    Ride::Plan short3 = timetablePlan();
    // Takes away D, so three timed stops meet a route of four.
    short3.timetable.stops.pop_back();
    Ride::Plan far = intervalPlan(5), end = intervalPlan(5), fast = intervalPlan(5);
    far.fromRow = 5;
    // Row 4 exists but is the terminus, so there is no leg left to ride; row 5 above does not
    // exist at all.
    end.fromRow = 4;
    fast.timeScale = 61;
    const Case cases[] = {
        {bad, 4, "12tt.csv の 2 行目: 到着時刻「1000」が読めません。"},
        {short3, 4, "時刻表の停留所は 3 か所で、系統の 4 か所と合いません。"},
        {far, 4, "停留所 5 はこの系統にありません（1〜4）。"},
        {end, 4, "終点からは運行できません。"},
        {fast, 4, "速さは ×1〜×60 です。"},
        {intervalPlan(5), 0, "系統を設定してから運行を始めてください。"},
        {Ride::Plan{}, 4, "運転士の操作で進む運行は、データ送りで進めます。"},
    };
    for (const Case& c : cases) {
        // The number of stops the output reports; 0 stands for no route being set.
        out.last = c.last;
        EXPECT_EQ(ride.start(c.plan), c.error);
        // A minute passes to show that a refused start has left nothing waiting on the clock.
        clock.advance(60'000);
        EXPECT_EQ(ride.state(), Ride::State::Idle);
        EXPECT_TRUE(out.log.isEmpty()) << out.log.join(", ").toStdString();
    }
}

TEST_F(RideTest, StopEndsTheRideWhereItIs) {
    out.autoEnd = true;
    ride.start(intervalPlan(1));
    clock.advance(0);
    ride.stop();
    EXPECT_EQ(ride.state(), Ride::State::Idle);
    clock.advance(60'000);
    EXPECT_EQ(out.row, 2);
    // Stopping has to take back the waiting timer as well, or it would step the board after the
    // ride has ended.
    EXPECT_EQ(clock.pending(), 0u);
}

}  // namespace

namespace {

TEST(RideSettingsTest, KeptBesideTheSettingsAndDefaultsForWhatIsMissingOrWrong) {
    QTemporaryDir dir;
    const QString path = dir.filePath("386.ride.ini");
    // A missing file is no error and gives the default settings.
    EXPECT_EQ(RideSettings::load(path), RideSettings{});
    RideSettings s;
    // A comma, quotes and Japanese characters together test that the text survives being written
    // to the ini file and read back.
    s.stopRequestSound = "/sounds/ピンポン, \"1\".wav";
    s.doorSound = "door.wav";
    s.clocking = Ride::Clocking::Timetable;
    s.intervalS = 30;
    s.timeScale = 60;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(RideSettings::load(path), s);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ride]\nclocking=fast\ninterval=0\ntimeScale=999\n");
    // Closing writes the buffered bytes out, so that the load below sees them.
    f.close();
    // An unknown clocking word falls back to the default, while numbers out of range are brought
    // to the nearest limit: 0 becomes 1 and 999 becomes the largest scale.
    const RideSettings bad = RideSettings::load(path);
    EXPECT_EQ(bad.clocking, Ride::Clocking::Operator);
    EXPECT_EQ(bad.intervalS, 1);
    EXPECT_EQ(bad.timeScale, Ride::kMaxScale);
    // A folder that cannot be: a file stands in its place.
    EXPECT_FALSE(RideSettings{}.save(dir.filePath("386.ride.ini/386.ride.ini")));
}

}  // namespace
