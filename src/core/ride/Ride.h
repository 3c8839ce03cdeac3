#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/ride/AnnouncementQueue.h"
#include "core/ride/Timetable.h"

class RideClock;
class RideOutput;

// A ride (運行): the bus runs the route by itself, on a clock.
//
//  - start(plan) from a stop (the board's current row unless the plan names
//    one): the ride shows that stop and departs at once. At each departure it
//    steps the board (stepping sound), waits for the sound's end and says the
//    next-stop line: the broadcast lines up to and including the next line with
//    step flag 1, then the lines after it that neither step nor are marked
//    "arrive". At each arrival it says the lines marked "arrive" that follow.
//    At the terminus it says what is left of the broadcast data and finishes.
//    Starting past the first stop skips the lines of the stops behind.
//  - Clocking: Timetable (departures at the timetable's times; each departure
//    cuts what is still being said), Interval (the next stop intervalS after a
//    departure, arriving and departing at once; a departure also waits until
//    everything is said), Operator (no ride runs: start() refuses; the stop
//    button and the doors still work, see boardStepped()).
//    timeScale (1 to 60) runs the clock that much faster.
//  - pause()/resume() stop and go on with the clock; what is being said goes on.
//  - Stop button: requestStop() plays the stop-request sound and lights the
//    lamp (stopRequestChanged); the lamp goes out at the next arrival. In a
//    timetable ride a stop without a request is passed: nothing is said on
//    arrival, the board still steps at the departure. The terminus always stops.
//  - Doors: toggleDoors() opens (door sound; Open when it ends) or closes
//    ("扉が閉まります" said, then the door sound; Closed when it ends). A
//    departure waits while the doors are not Closed.
//  - finished() once the terminus's lines are said; state() Finished.
// Qt Core only; every wait is a state on the clock or an end of a sound.
class Ride : public QObject {
    Q_OBJECT
  public:
    enum class Clocking { Operator, Interval, Timetable };
    enum class State { Idle, Running, Paused, Finished };
    enum class Doors { Closed, Opening, Open, Closing };
    Q_ENUM(Clocking)
    Q_ENUM(State)
    Q_ENUM(Doors)

    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 60;
    static constexpr const char* kDoorsClosingText = "扉が閉まります。ご注意ください。";

    struct Plan {
        Clocking clocking = Clocking::Operator;
        Timetable timetable;  // Timetable: line k is row k
        int intervalS = 10;   // Interval: seconds from a departure to the next stop
        int timeScale = 1;
        std::optional<int> fromRow;  // empty: the board's current row
    };
    struct Sounds {
        QString stopRequest;  // played on the spare channel
        QString door;         // played on the key channel
    };

    Ride(RideClock& clock, RideOutput& out, QObject* parent = nullptr);
    ~Ride() override;

    void setSounds(Sounds sounds) { sounds_ = std::move(sounds); }

    // Empty when the ride runs; else why not (no route, a stop outside it, a
    // timetable that does not fit the route); nothing changes then.
    QString start(const Plan& plan);
    void pause();
    void resume();
    // Ends the ride where it is; the board stays.
    void stop();

    void requestStop();
    void toggleDoors();
    // The operator stepped the board forward by hand: outside a ride that is
    // the bus leaving the stop, so the lamp of a request goes out.
    void boardStepped();

    State state() const { return state_; }
    Clocking clocking() const { return plan_.clocking; }
    bool running() const { return state_ == State::Running || state_ == State::Paused; }
    bool stopRequested() const { return stopRequested_; }
    Doors doors() const { return doors_; }
    // The row the bus stands at or heads for.
    int row() const { return row_; }
    bool atStop() const { return atStop_; }
    // Ride time since the start, in timetable milliseconds (scaled, paused time left out).
    qint64 rideMs() const;

  signals:
    void stateChanged(Ride::State state);
    void stopRequestChanged(bool lit);
    void doorsChanged(Ride::Doors doors);
    // The bus arrived at (stopped) or passed a row.
    void arrived(int row, bool stopped);
    void departed(int row);
    void finished();

  private:
    void setState(State s);
    void setStopRequested(bool lit);
    void setDoors(Doors d);
    // Ride-time milliseconds of a row's arrival and departure.
    qint64 arrivalAt(int row) const;
    qint64 departureAt(int row) const;
    void scheduleAt(qint64 rideMs, void (Ride::*event)());
    void cancelTimer();
    void onDepartureDue();
    void tryDepart();
    void onArrival();
    void finishWhenSaid();
    // Broadcast lines: the next one not yet taken, and what each event takes.
    void skipLinesTo(int row);
    void sayDepartureLines(bool lastLeg);
    void sayArrivalLines(bool speak);

    RideClock& clock_;
    RideOutput& out_;
    AnnouncementQueue queue_;
    Sounds sounds_;
    Plan plan_;
    State state_ = State::Idle;
    Doors doors_ = Doors::Closed;
    bool stopRequested_ = false;
    int row_ = 0;
    int lastRow_ = 0;
    bool atStop_ = false;
    bool departureDue_ = false;
    int32_t nextLine_ = 1;
    // The ride clock: ride time at the last resume and the clock then.
    qint64 rideAtResume_ = 0;
    qint64 clockAtResume_ = 0;
    qint64 startS_ = 0;  // the timetable's time of the first departure, in seconds
    qint64 eventAt_ = -1;
    void (Ride::*event_)() = nullptr;
    std::unique_ptr<QObject> timerContext_;
    // The last departure's time, for the interval.
    qint64 lastDepartureMs_ = 0;
};
