/*
 * Moves a bus along a route as a chain of events on a clock: a departure steps the board, queues
 * lines to say and schedules the arrival, and an arrival queues its own lines and leads to the
 * next departure or the finish. One event at most is pending, kept in event_ and eventAt_ so that
 * it outlives a pause. tryDepart() is the gate for departures and is tried again when something it
 * waits for may have changed: the queue running empty, the doors closing or the ride resuming.
 * nextLine_ only moves forward during a ride, so no broadcast line is taken twice.
 */
#include "core/ride/Ride.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

#include "core/ride/RideClock.h"
#include "core/ride/RideOutput.h"

// QT_LOGGING_RULES="milnea.ride.info=true" traces every departure and arrival.
Q_LOGGING_CATEGORY(rideLog, "milnea.ride", QtWarningMsg)

Ride::Ride(RideClock& clock, RideOutput& out, QObject* parent)
    : QObject(parent), clock_(clock), out_(out), queue_(out) {
    // An interval ride departs only once everything is said.
    queue_.setOnIdle([this] { tryDepart(); });
}

Ride::~Ride() = default;

QString Ride::start(const Plan& plan) {
    const int last = out_.lastRow();
    if (plan.clocking == Clocking::Operator)
        return QStringLiteral("運転士の操作で進む運行は、データ送りで進めます。");
    if (last < 1) return QStringLiteral("系統を設定してから運行を始めてください。");
    const int from = plan.fromRow.value_or(out_.currentRow());
    if (from < 1 || from > last)
        return QStringLiteral("停留所 %1 はこの系統にありません（1〜%2）。").arg(from).arg(last);
    if (from == last) return QStringLiteral("終点からは運行できません。");
    if (plan.timeScale < kMinScale || plan.timeScale > kMaxScale)
        return QStringLiteral("速さは ×%1〜×%2 です。").arg(kMinScale).arg(kMaxScale);
    if (plan.clocking == Clocking::Interval && plan.intervalS < 1)
        return QStringLiteral("停留所の間の時間は 1 秒以上にしてください。");
    if (plan.clocking == Clocking::Timetable) {
        if (!plan.timetable.ok()) return plan.timetable.error;
        if (int(plan.timetable.stops.size()) != last)
            return QStringLiteral("時刻表の停留所は %1 か所で、系統の %2 か所と合いません。")
                .arg(plan.timetable.stops.size())
                .arg(last);
    }

    // The checks above come first, so a refused plan does not interrupt a ride under way.
    stop();
    plan_ = plan;
    lastRow_ = last;
    if (from != out_.currentRow()) out_.showRow(from);
    row_ = from;
    atStop_ = true;
    departureDue_ = false;
    skipLinesTo(from);
    // Ride time 0 is the departure from the first row ridden. If that is 08:10:00 and the next
    // arrival is 08:12:00, arrivalAt() gives 120000 ms.
    startS_ = plan.clocking == Clocking::Timetable
                  ? plan.timetable.stops[size_t(from - 1)].departureS
                  : 0;
    rideAtResume_ = 0;
    clockAtResume_ = clock_.nowMs();
    lastDepartureMs_ = 0;
    setState(State::Running);
    scheduleAt(0, &Ride::onDepartureDue);
    return {};
}

void Ride::pause() {
    if (state_ != State::Running) return;
    // Must be read before the state changes: outside Running, rideMs() just returns this stored
    // value.
    rideAtResume_ = rideMs();
    // Drops the timer but leaves event_ and eventAt_ for resume().
    timerContext_.reset();
    setState(State::Paused);
}

void Ride::resume() {
    if (state_ != State::Paused) return;
    clockAtResume_ = clock_.nowMs();
    setState(State::Running);
    // Has to follow setState(), since scheduleAt() sets a timer only while Running.
    if (event_) scheduleAt(eventAt_, event_);
    // A departure may have been held back by doors or speech that ended during the pause; nothing
    // else would try it again.
    tryDepart();
}

void Ride::stop() {
    cancelTimer();
    if (running() || state_ == State::Finished) queue_.cut();
    departureDue_ = false;
    // The cut may have dropped the queued action that closes the doors. Left at Closing, they
    // would block every later departure.
    if (doors_ == Doors::Closing) setDoors(Doors::Closed);
    if (state_ != State::Idle) setState(State::Idle);
}

// Example: resumed at 5000 ms of ride time, 2000 clock ms ago, at scale 10, this gives 25000.
qint64 Ride::rideMs() const {
    if (state_ != State::Running) return rideAtResume_;
    return rideAtResume_ + (clock_.nowMs() - clockAtResume_) * plan_.timeScale;
}

void Ride::setState(State s) {
    if (s == state_) return;
    state_ = s;
    emit stateChanged(s);
}

void Ride::setStopRequested(bool lit) {
    if (lit == stopRequested_) return;
    stopRequested_ = lit;
    emit stopRequestChanged(lit);
}

void Ride::setDoors(Doors d) {
    if (d == doors_) return;
    doors_ = d;
    emit doorsChanged(d);
}

qint64 Ride::arrivalAt(int row) const {
    return (plan_.timetable.stops[size_t(row - 1)].arrivalS - startS_) * 1000;
}

qint64 Ride::departureAt(int row) const {
    return (plan_.timetable.stops[size_t(row - 1)].departureS - startS_) * 1000;
}

void Ride::scheduleAt(qint64 at, void (Ride::*event)()) {
    eventAt_ = at;
    event_ = event;
    // A new context destroys the old one, which cancels the timer bound to it.
    timerContext_ = std::make_unique<QObject>();
    if (state_ != State::Running) return;
    const qint64 ahead = std::max<qint64>(0, at - rideMs());
    // Rounded up so that the event never comes early: 1000 ms ahead at scale 60 waits 17 ms, which
    // is 1020 ms of ride time, where 16 would reach only 960.
    const qint64 wait = (ahead + plan_.timeScale - 1) / plan_.timeScale;
    clock_.after(wait, timerContext_.get(), [this] {
        // Cleared before the call because the event usually schedules the next one.
        const auto due = event_;
        event_ = nullptr;
        eventAt_ = -1;
        if (due) (this->*due)();
    });
}

void Ride::cancelTimer() {
    timerContext_.reset();
    event_ = nullptr;
    eventAt_ = -1;
}

void Ride::onDepartureDue() {
    departureDue_ = true;
    tryDepart();
}

void Ride::tryDepart() {
    // Returning here keeps departureDue_ set, so a later call can still make the departure.
    if (!departureDue_ || state_ != State::Running || doors_ != Doors::Closed) return;
    if (plan_.clocking == Clocking::Interval && queue_.busy()) return;
    // Cleared before anything is queued: if the sounds end at once, the idle callback calls
    // tryDepart() again from inside this one, and the bus would depart twice.
    departureDue_ = false;
    atStop_ = false;
    // The timetable does not wait for the unit: a departure cuts what is still said.
    if (plan_.clocking == Clocking::Timetable) queue_.cut();
    // No departure falls due at the last row, since start() refuses it and onArrival() finishes
    // there; the range of the clamp below is therefore valid.
    const int from = row_;
    out_.stepForward();
    // The board may have been stepped by hand meanwhile; the ride follows it.
    row_ = std::clamp(out_.currentRow(), from + 1, lastRow_);
    lastDepartureMs_ = rideMs();
    qCInfo(rideLog, "departed row %d at %lld ms of ride time", from,
           static_cast<long long>(lastDepartureMs_));
    emit departed(from);
    queue_.awaitSound(SoundChannel::Stepping);
    sayDepartureLines(row_ >= lastRow_);
    // An interval counts from the actual departure: with 10 s, leaving at 14000 ms after a long
    // announcement puts the next arrival at 24000.
    if (plan_.clocking == Clocking::Timetable)
        scheduleAt(arrivalAt(row_), &Ride::onArrival);
    else
        scheduleAt(lastDepartureMs_ + qint64(plan_.intervalS) * 1000, &Ride::onArrival);
}

void Ride::onArrival() {
    atStop_ = true;
    const bool terminus = row_ >= lastRow_;
    const bool stops = terminus || plan_.clocking != Clocking::Timetable || stopRequested_;
    if (stops) setStopRequested(false);
    qCInfo(rideLog, "%s row %d at %lld ms of ride time", stops ? "stopped at" : "passed", row_,
           static_cast<long long>(rideMs()));
    emit arrived(row_, stops);
    // Called for a passed stop too, so that its lines are used up and not said at a later one.
    sayArrivalLines(stops);
    if (terminus) {
        finishWhenSaid();
    } else if (plan_.clocking == Clocking::Timetable) {
        scheduleAt(departureAt(row_), &Ride::onDepartureDue);
    } else {
        // Departs at once if nothing is being said; otherwise the queue's idle callback does it.
        onDepartureDue();
    }
}

void Ride::finishWhenSaid() {
    // The ride stays in its state until the last line has ended. A stop() before then cuts this
    // action, and finished() is not emitted.
    queue_.then([this] {
        cancelTimer();
        setState(State::Finished);
        emit finished();
    });
}

void Ride::skipLinesTo(int row) {
    nextLine_ = 1;
    const int32_t n = out_.lineCount();
    // Starting further on: the next line is the next-stop line of that stop.
    for (int steps = 1; steps < row && nextLine_ <= n; ++nextLine_)
        if (out_.line(nextLine_).steps) ++steps;
    while (row > 1 && nextLine_ <= n && !out_.line(nextLine_).steps) ++nextLine_;
}

void Ride::sayDepartureLines(bool lastLeg) {
    // A line marked for arrival that still lies before the next-stop line is passed over silently,
    // its arrival being over.
    const int32_t n = out_.lineCount();
    // Lines left before the next-stop line (the greeting at the first stop).
    for (; nextLine_ <= n && !out_.line(nextLine_).steps; ++nextLine_)
        if (!out_.line(nextLine_).atArrival) queue_.line(nextLine_);
    if (nextLine_ <= n) queue_.line(nextLine_++);
    // What belongs to that stop; towards the terminus, the rest waits for the arrival.
    if (lastLeg) return;
    for (; nextLine_ <= n; ++nextLine_) {
        const RideLine l = out_.line(nextLine_);
        if (l.steps || l.atArrival) break;
        queue_.line(nextLine_);
    }
}

void Ride::sayArrivalLines(bool speak) {
    const int32_t n = out_.lineCount();
    const bool terminus = row_ >= lastRow_;
    for (; nextLine_ <= n; ++nextLine_) {
        // Before the terminus the run ends at the first unmarked line, which is left for the next
        // departure.
        if (!terminus && !out_.line(nextLine_).atArrival) break;
        if (speak) queue_.line(nextLine_);
    }
}

void Ride::requestStop() {
    if (stopRequested_) return;
    out_.playSound(SoundChannel::Spare, sounds_.stopRequest);
    setStopRequested(true);
}

void Ride::toggleDoors() {
    switch (doors_) {
        case Doors::Closed: {
            // The doors open only while the bus stands.
            if (running() && !atStop_) return;
            // Outside a ride no arrival will put the lamp out, so opening the doors does.
            if (!running()) setStopRequested(false);
            setDoors(Doors::Opening);
            out_.playSound(SoundChannel::Keys, sounds_.door);
            // The output may hold this callback longer than the ride lives, hence the guarded
            // pointer.
            out_.whenSoundEnded(SoundChannel::Keys, [this, ctx = QPointer<QObject>(this)] {
                if (ctx && doors_ == Doors::Opening) setDoors(Doors::Open);
            });
            return;
        }
        case Doors::Open:
            // Set before queueing, because the queue may reach the action below at once and that
            // action does nothing unless the doors are Closing.
            setDoors(Doors::Closing);
            queue_.text(QString::fromUtf8(kDoorsClosingText));
            queue_.sound(SoundChannel::Keys, sounds_.door);
            queue_.then([this] {
                if (doors_ != Doors::Closing) return;
                setDoors(Doors::Closed);
                // A timetable ride departs right here, cutting the queue from inside its own item.
                // In an interval ride the queue still counts as busy, so the departure follows
                // from the idle callback.
                tryDepart();
            });
            return;
        case Doors::Opening:
        case Doors::Closing:
            return;
    }
}

void Ride::boardStepped() {
    if (!running()) setStopRequested(false);
}
