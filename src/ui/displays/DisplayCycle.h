#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "widgets/strip/ScrollClock.h"

// Steps through a number of pictures at a fixed interval, round and round:
// the pages of a fare board, the scripts of a stop name. With one picture or
// none it stands still and asks for no wake-up.
class DisplayCycle {
  public:
    DisplayCycle(std::unique_ptr<ScrollClock> clock, std::chrono::milliseconds interval);

    // Starts again at the first picture when the count differs; the same count
    // goes on where it is.
    void setCount(int count);
    // Back to the first picture with a full interval ahead.
    void restart();

    int count() const { return count_; }
    int current() const { return current_; }
    std::chrono::milliseconds interval() const { return interval_; }

    // Called with the new index at each step (not at restart).
    void setOnStep(std::function<void(int)> onStep) { onStep_ = std::move(onStep); }

  private:
    void step();

    std::unique_ptr<ScrollClock> clock_;
    std::chrono::milliseconds interval_;
    std::function<void(int)> onStep_;
    int count_ = 0;
    int current_ = 0;
};
