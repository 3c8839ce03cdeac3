#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "widgets/strip/ScrollClock.h"

// The timing of a long name's endless upward scroll: a pause, then steps of
// Speed/200 pixel per pass, back to the top once the strip and a further
// window height of blank have gone by, a pause again, and so on.
//
// Passes are counted against a fixed nominal rate, so the speed in pixels per
// second does not depend on the machine: the default Speed 5 moves
// 5/200 * 2400 = 60 pixels a second.
class ScrollMotion {
  public:
    using Duration = ScrollClock::Duration;
    static constexpr int64_t kNominalPassesPerSecond = 2400;
    // Speed is in 1/200 pixel per pass.
    static constexpr int64_t kSpeedUnitsPerPixel = 200;

    struct Inputs {
        std::function<int()> speed;            // read afresh for every stretch of passes
        std::function<int()> pauseMs;          // read when a pause begins
        std::function<void()> startPauseOver;  // once per scroll, before the first pass
    };

    explicit ScrollMotion(Inputs inputs) : in_(std::move(inputs)) {}

    // Starts with the strip at top 0 and the pause before the first pass.
    void start(Duration now, int stripHeight, int windowHeight);
    void stop();

    bool running() const { return phase_ != Phase::Idle; }
    bool pausing() const { return phase_ == Phase::StartPause || phase_ == Phase::WrapPause; }
    // The strip's top in whole pixels.
    int top() const;
    // Passes made since the end of the last pause.
    int64_t passesSincePause() const { return phase_ == Phase::Moving ? passesDone_ : 0; }

    // Applies everything due by now; true when the top changed.
    bool advance(Duration now);
    // The moment at which the top will next change by itself, no earlier than
    // `notBefore` (a frame after the step before, so that fast strips repaint
    // at the frame rate) and no earlier than now; empty when nothing will
    // change.
    std::optional<Duration> nextChange(Duration now, Duration notBefore) const;

    static int64_t passesIn(Duration span);
    static Duration timeOfPasses(int64_t passes);

  private:
    enum class Phase { Idle, StartPause, Moving, WrapPause };

    int64_t topOf(int64_t offset) const;
    int64_t passesToWrap(int speed) const;
    void beginPause(Phase phase, Duration at);

    Inputs in_;
    Phase phase_ = Phase::Idle;
    Duration pauseEnd_{0};
    Duration moveStart_{0};
    int64_t passesDone_ = 0;
    int64_t offset_ = 0;  // in 1/200 pixel, negative upward
    int stripHeight_ = 0;
    int windowHeight_ = 0;
};
