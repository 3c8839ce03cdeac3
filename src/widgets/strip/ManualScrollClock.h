#pragma once

#include <algorithm>
#include <functional>
#include <optional>

#include "widgets/strip/ScrollClock.h"

// A clock that moves only when told to, firing the wake-ups that fall due on
// the way. For tests and measurements: no real time passes.
class ManualScrollClock : public ScrollClock {
  public:
    Duration now() const override { return now_; }
    void wakeAfter(Duration delay) override {
        due_ = now_ + std::max(delay, Duration::zero());
        ++wakeRequests_;
    }
    void cancelWake() override { due_.reset(); }
    bool wakePending() const override { return due_.has_value(); }
    Duration frameInterval() const override { return frame_; }

    void setFrameInterval(Duration frame) { frame_ = frame; }
    // When a wake-up asked for a moment actually fires, as a real timer that
    // comes late does; by default at that moment.
    void setFiringTime(std::function<Duration(Duration due)> firing) {
        firing_ = std::move(firing);
    }
    int wakeRequests() const { return wakeRequests_; }
    std::optional<Duration> dueAt() const { return due_; }

    // Moves time forward, firing each wake-up when its moment is reached.
    void advance(Duration span) {
        const Duration end = now_ + span;
        while (due_ && firingTime() <= end) {
            now_ = std::max(now_, firingTime());
            due_.reset();
            fire();
        }
        now_ = end;
    }
    void advanceMs(long long ms) { advance(std::chrono::milliseconds(ms)); }

  private:
    Duration firingTime() const { return firing_ ? std::max(*due_, firing_(*due_)) : *due_; }

    Duration now_{0};
    Duration frame_{std::chrono::nanoseconds(16'666'667)};
    std::optional<Duration> due_;
    std::function<Duration(Duration)> firing_;
    int wakeRequests_ = 0;
};
