/*
 * Drives the scroll from real time: a monotonic elapsed timer gives now(), and one single-shot Qt
 * timer holds the pending wake-up and calls fire() when it runs out.
 */
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "widgets/strip/ScrollClock.h"

namespace {

class RealScrollClock : public ScrollClock {
  public:
    RealScrollClock() {
        elapsed_.start();
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }

    Duration now() const override { return Duration(elapsed_.nsecsElapsed()); }

    void wakeAfter(Duration delay) override {
        using namespace std::chrono;
        // Round up so that the wake-up is never early.
        const auto ms = duration_cast<milliseconds>(delay + milliseconds(1) - nanoseconds(1));
        // After rounding up, 1.2 ms waits 2 ms and exactly 2 ms stays 2. A negative delay becomes
        // 0, and the one-day cap keeps the count within an int.
        const auto capped = std::clamp<milliseconds::rep>(ms.count(), 0, 24 * 3600 * 1000);
        timer_.start(static_cast<int>(capped));
    }

    void cancelWake() override { timer_.stop(); }
    bool wakePending() const override { return timer_.isActive(); }

    Duration frameInterval() const override {
        double hz = 60.0;
        // Without a screen, or with a rate below 1 Hz, the 60 Hz default stands.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            if (screen->refreshRate() >= 1.0) hz = screen->refreshRate();
        return Duration(static_cast<Duration::rep>(1e9 / hz));
    }

  private:
    QElapsedTimer elapsed_;
    QTimer timer_;
};

}  // namespace

std::unique_ptr<ScrollClock> makeRealScrollClock() { return std::make_unique<RealScrollClock>(); }
