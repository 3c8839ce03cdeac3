// A timetable ride on the real clock at x60: it reaches the terminus in a
// sixtieth of the timetable's time. Runs in real seconds, so it is slow.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/ride/Ride.h"
#include "core/ride/RideClock.h"
#include "support/RideFakes.h"

TEST(RideRealTime, TimetableAtSixtyTimesReachesTheTerminusOnTime) {
    SteadyRideClock clock;
    RecordingRideOutput out;
    out.autoEnd = true;
    out.last = 5;
    Ride ride(clock, out);
    // Three minutes from the first departure to the terminus, past midnight.
    Ride::Plan plan;
    plan.clocking = Ride::Clocking::Timetable;
    plan.timeScale = 60;
    plan.timetable = Timetable::parse(
        "A,23:59:00,23:59:00\nB,24:00:00,24:00:10\nC,24:00:50,24:01:00\nD,24:01:30,24:01:30\n"
        "E,24:02:00,24:02:00\n",
        "tt.csv");
    QEventLoop loop;
    QElapsedTimer elapsed;
    qint64 atTerminus = -1;
    QObject::connect(&ride, &Ride::arrived, [&](int row, bool) {
        if (row == out.last) atTerminus = elapsed.elapsed();
    });
    QObject::connect(&ride, &Ride::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    elapsed.start();
    ASSERT_EQ(ride.start(plan), "");
    loop.exec();
    ASSERT_EQ(ride.state(), Ride::State::Finished);
    // (last departure - first departure) / 60 = 180 s / 60.
    EXPECT_NEAR(double(atTerminus), 3000.0, 1000.0);
    EXPECT_EQ(out.row, 5);
    std::printf("terminus reached after %lld ms (timetable: 180 s at x60 = 3000 ms)\n",
                static_cast<long long>(atTerminus));
}
