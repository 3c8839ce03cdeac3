#pragma once

// What the benchmarks measure with: one clock that every process shares, the
// percentiles of a set of samples, and the processor time the process takes
// while the real event loop runs.
#include <time.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <vector>

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process, so that a
// start time can be handed to a child on its command line.
inline int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The sample at fraction p (0 to 1) of the sorted samples; 0 for none.
inline double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[size_t(p * double(samples.size() - 1))];
}

inline double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline void runEventLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for `milliseconds`; the share of one core the process
// took meanwhile (0.25 is a quarter of a core).
inline double cpuShareOver(int milliseconds) {
    const double before = processCpuSeconds();
    runEventLoopFor(milliseconds);
    return (processCpuSeconds() - before) / (milliseconds / 1000.0);
}
