// The bare Qt widgets program the start-up is compared with: two plain windows
// shown, nothing else. `bare_two_windows T0` prints the time from T0 (the
// caller's CLOCK_MONOTONIC ns just before it started this process) until both
// windows are on the screen, then the resident memory once it has settled.
#include <QApplication>
#include <QLabel>

#include "ProbeCommon.h"

int main(int argc, char** argv) {
    const int64_t t0 = argc > 1 ? std::atoll(argv[1]) : nowNs();
    QApplication app(argc, argv);
    QLabel first(QStringLiteral("一")), second(QStringLiteral("二"));
    first.resize(704, 289);
    second.resize(353, 173);
    first.show();
    second.show();
    if (!probe::runUntil([&] { return probe::allExposed({&first, &second}); })) return 1;
    probe::put("shown_s", double(nowNs() - t0) * 1e-9);
    runEventLoopFor(500);
    probe::put("rss_mb", probe::rssMb());
    return 0;
}
