/*
 * Runs a callback through a single-shot precise timer, with the 64-bit wait held within int's
 * range.
 */
#include "core/ride/RideClock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

void SteadyRideClock::after(qint64 ms, QObject* context, std::function<void()> then) {
    const int wait = int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
    QTimer::singleShot(wait, Qt::PreciseTimer, context, std::move(then));
}
