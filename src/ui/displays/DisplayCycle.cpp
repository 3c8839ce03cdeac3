/*
 * Each wake-up moves one picture on and asks for the next, so the cycle runs itself.
 */
#include "ui/displays/DisplayCycle.h"

DisplayCycle::DisplayCycle(std::unique_ptr<ScrollClock> clock, std::chrono::milliseconds interval)
    : clock_(std::move(clock)), interval_(interval) {
    clock_->setWakeHandler([this] { step(); });
}

void DisplayCycle::setCount(int count) {
    if (count == count_) return;
    count_ = count < 0 ? 0 : count;
    restart();
}

void DisplayCycle::restart() {
    current_ = 0;
    if (count_ > 1)
        clock_->wakeAfter(interval_);
    else
        clock_->cancelWake();
}

void DisplayCycle::step() {
    if (count_ <= 1) return;
    current_ = (current_ + 1) % count_;
    // Asked for before the handler runs, so a setCount made there can still cancel it.
    clock_->wakeAfter(interval_);
    if (onStep_) onStep_(current_);
}
