#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

class QObject;

// The clock a ride runs on. The program's is the steady clock; tests step a
// fake one and a recorder renders on a virtual one, faster than real time.
class RideClock {
  public:
    virtual ~RideClock() = default;
    // Milliseconds since some fixed start; never goes back.
    virtual qint64 nowMs() const = 0;
    // Runs then once ms have passed on this clock, unless context has gone first.
    virtual void after(qint64 ms, QObject* context, std::function<void()> then) = 0;
};

// Real time, with the event loop's timers.
class SteadyRideClock : public RideClock {
  public:
    SteadyRideClock() { started_.start(); }
    qint64 nowMs() const override { return started_.elapsed(); }
    void after(qint64 ms, QObject* context, std::function<void()> then) override;

  private:
    QElapsedTimer started_;
};
