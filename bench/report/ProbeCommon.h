#pragma once

// What the report's measuring programs share beyond bench/Measure.h: the
// process's memory, and waiting for windows to reach the screen.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "../Measure.h"

namespace probe {

// Resident set size in MB (VmRSS).
inline double rssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Runs the event loop until `done`, checking every millisecond; false after `ms`.
inline bool runUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline bool allExposed(const std::vector<QWidget*>& windows) {
    if (windows.empty()) return false;
    for (QWidget* w : windows)
        if (!w || !w->windowHandle() || !w->windowHandle()->isExposed()) return false;
    return true;
}

// "key value" lines on standard output, read by the report.
inline void put(const char* key, double value) { std::printf("%s %.6f\n", key, value); }

}  // namespace probe
