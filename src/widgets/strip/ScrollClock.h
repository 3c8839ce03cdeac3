#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The time source of the strip's scroll: a monotonic clock and one pending
// wake-up. The widget runs on the real one; tests drive a manual one.
class ScrollClock {
  public:
    using Duration = std::chrono::nanoseconds;

    virtual ~ScrollClock() = default;
    virtual Duration now() const = 0;
    // Calls the handler once, after the delay; replaces a pending wake-up.
    virtual void wakeAfter(Duration delay) = 0;
    virtual void cancelWake() = 0;
    virtual bool wakePending() const = 0;
    // The shortest sensible time between two repaints.
    virtual Duration frameInterval() const = 0;

    void setWakeHandler(std::function<void()> handler) { handler_ = std::move(handler); }

  protected:
    void fire() {
        if (handler_) handler_();
    }

  private:
    std::function<void()> handler_;
};

// The steady clock with a Qt timer; the frame interval follows the primary
// screen's refresh rate.
std::unique_ptr<ScrollClock> makeRealScrollClock();
