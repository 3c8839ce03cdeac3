#include "widgets/strip/ScrollMotion.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

}  // namespace

int64_t ScrollMotion::passesIn(Duration span) {
    if (span.count() <= 0) return 0;
    // span * rate / 1e9 without overflow for any realistic span
    const int64_t ns = span.count();
    const int64_t whole = ns / kNsPerSecond;
    const int64_t rest = ns % kNsPerSecond;
    return whole * kNominalPassesPerSecond + rest * kNominalPassesPerSecond / kNsPerSecond;
}

ScrollMotion::Duration ScrollMotion::timeOfPasses(int64_t passes) {
    // The moment the given pass falls due: the first instant passesIn() reaches it.
    const int64_t whole = passes / kNominalPassesPerSecond;
    const int64_t rest = passes % kNominalPassesPerSecond;
    return Duration(whole * kNsPerSecond + ceilDiv(rest * kNsPerSecond, kNominalPassesPerSecond));
}

void ScrollMotion::start(Duration now, int stripHeight, int windowHeight) {
    stripHeight_ = stripHeight;
    windowHeight_ = windowHeight;
    offset_ = 0;
    passesDone_ = 0;
    beginPause(Phase::StartPause, now);
}

void ScrollMotion::stop() {
    phase_ = Phase::Idle;
    offset_ = 0;
    passesDone_ = 0;
}

void ScrollMotion::beginPause(Phase phase, Duration at) {
    phase_ = phase;
    // A negative wait would read as an endless sleep; it counts as none.
    const int ms = in_.pauseMs ? std::max(0, in_.pauseMs()) : 0;
    pauseEnd_ = at + std::chrono::milliseconds(ms);
}

int64_t ScrollMotion::topOf(int64_t offset) const {
    // Nearest whole pixel, halves rounded up.
    return floorDiv(offset + kSpeedUnitsPerPixel / 2, kSpeedUnitsPerPixel);
}

int ScrollMotion::top() const {
    const int64_t t = topOf(offset_);
    constexpr int64_t limit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp<int64_t>(t, -limit, limit));
}

int64_t ScrollMotion::passesToWrap(int speed) const {
    // Wrap once top + height <= -window height. The test is on the exact
    // offset, not the rounded top shown, so a cycle takes exactly
    // (height + window height) * 200 / Speed passes.
    const int64_t bound = -(int64_t{windowHeight_} + stripHeight_) * kSpeedUnitsPerPixel;
    return std::max<int64_t>(1, ceilDiv(offset_ - bound, speed));
}

bool ScrollMotion::advance(Duration now) {
    const int64_t before = topOf(offset_);
    while (phase_ != Phase::Idle) {
        if (pausing()) {
            if (now < pauseEnd_) break;
            const bool first = phase_ == Phase::StartPause;
            phase_ = Phase::Moving;
            moveStart_ = pauseEnd_;
            passesDone_ = 0;
            if (first && in_.startPauseOver) in_.startPauseOver();
            continue;
        }
        const int64_t total = passesIn(now - moveStart_);
        const int64_t fresh = total - passesDone_;
        if (fresh <= 0) break;
        const int speed = in_.speed ? in_.speed() : 0;
        if (speed > 0) {
            const int64_t toWrap = passesToWrap(speed);
            if (toWrap <= fresh) {
                const Duration wrapAt = moveStart_ + timeOfPasses(passesDone_ + toWrap);
                offset_ = 0;
                passesDone_ = 0;
                beginPause(Phase::WrapPause, wrapAt);
                continue;
            }
        }
        offset_ -= fresh * speed;
        passesDone_ = total;
        break;
    }
    return topOf(offset_) != before;
}

std::optional<ScrollMotion::Duration> ScrollMotion::nextChange(Duration now,
                                                               Duration notBefore) const {
    Duration at;
    if (phase_ == Phase::Idle) return std::nullopt;
    if (pausing()) {
        at = pauseEnd_;
    } else {
        const int speed = in_.speed ? in_.speed() : 0;
        if (speed == 0) return std::nullopt;
        const int64_t t = topOf(offset_);
        int64_t passes;
        if (speed > 0)  // the top drops by one once offset <= t*200 - 101, or wraps
            passes = std::min(
                ceilDiv(offset_ - (t * kSpeedUnitsPerPixel - kSpeedUnitsPerPixel / 2 - 1), speed),
                passesToWrap(speed));
        else  // it rises by one once offset >= (t+1)*200 - 100
            passes = ceilDiv((t + 1) * kSpeedUnitsPerPixel - kSpeedUnitsPerPixel / 2 - offset_,
                             -int64_t{speed});
        at = moveStart_ + timeOfPasses(passesDone_ + std::max<int64_t>(1, passes));
        at = std::max(at, notBefore);
    }
    return std::max(at, now);
}
