// The real program, started as main() starts it, with a measurement around it:
//   386 startup T0     time from T0 (the caller's CLOCK_MONOTONIC ns just
//                            before starting this process) until the board and
//                            the control panel are on the screen; resident memory
//                            once settled; the first key press to its first audio
//                            buffer; then route 12 set and stepped: a step's wall
//                            time, its repaint included; the dialogs' first
//                            openings; the step again without the ticket preview,
//                            then without the stepping sound too
//   386 scroll SECONDS route 12 at the stop whose long name scrolls: the
//                            share of one core used, and the strip's steps
//   386 steps N        route 12 stepped N times: memory before and after
//   386 shown T0       only the time until both windows are on the screen, for a profiler
//   386 stepping N     route 12 stepped N times as an operator does (the event
//                            loop between): a step's median wall time and its
//                            parts as at start-up, for a profiler
// Run it in a folder holding the demo route (build-release/demo).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QTest>
#include <QThread>
#include <cmath>
#include <functional>

#include "ProbeCommon.h"
#include "app/Program.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "platform/widgets/QtTranslations.h"
#include "sound/Announcements.h"
#include "sound/GstMediaCommands.h"
#include "ui/BoardWindow.h"

namespace {

QWidget* topLevel(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title && w->isVisible()) return w;
    return nullptr;
}
QWidget* panel() { return topLevel(QStringLiteral("集中操作盤")); }
QWidget* board() { return topLevel(QStringLiteral("ミルネア - 型番:386")); }

// Whether the program has a helper process running (Open JTalk making the
// route's announcements ready).
bool hasChildren() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(tid + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return true;
    }
    return false;
}

QAbstractButton* button(const char* name) {
    return panel()->findChild<QAbstractButton*>(QLatin1String(name));
}

void setRoute(const QString& route, const QString& section) {
    QTest::keyClicks(panel(), QStringLiteral("/") + route + QStringLiteral("*") + section);
    QTest::keyClick(panel(), Qt::Key_Return);
    // The lamp test (3 s) holds the panel's input.
    runEventLoopFor(3300);
    probe::runUntil([] { return button("Command2(1)")->isEnabled(); });
}

// A key press on the panel to the key channel's first rendered buffer, in ms; 0 when none came.
double firstKeyPressMs() {
    const QString alias = QStringLiteral("386S1");
    const int64_t start = nowNs();
    QTest::keyClick(panel(), Qt::Key_5);
    const int64_t deadline = start + 1000000000;
    while (nowNs() < deadline) {
        const int64_t first = systemMediaCommands().status(alias).firstRenderSincePlayNs;
        if (first >= start) return double(first - start) / 1e6;
        QThread::usleep(100);
    }
    return 0;
}

// A dialog's first opening: from `open` (which returns when the dialog has
// closed) until the modal dialog is on the screen, in ms; it is then closed.
double firstOpeningMs(const std::function<void()>& open) {
    int64_t shown = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || !probe::allExposed({d})) return;
        if (!shown) shown = nowNs();
        poll.stop();
        d->close();
        if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->done(QDialog::Rejected);
    });
    poll.start(0);
    const int64_t start = nowNs();
    open();
    poll.stop();
    return shown ? double(shown - start) / 1e6 : 0;
}

// Steps forward and back as an operator does, some time apart; the median
// wall time of a click and the events it leaves (the repaint), in ms.
double stepWallMs(int steps) {
    QAbstractButton* forward = button("Command2(1)");
    QAbstractButton* back = button("Command2(0)");
    if (!forward || !back) return 0;
    std::vector<double> ms;
    for (int i = 0; i < steps; ++i) {
        runEventLoopFor(60);
        const int64_t start = nowNs();
        ((i / 5) % 2 == 0 ? forward : back)->click();
        QCoreApplication::processEvents();
        ms.push_back(double(nowNs() - start) / 1e6);
    }
    return percentile(ms, 0.5);
}

// Where a step's time goes: the same steps without the ticket preview, then
// without the stepping sound as well (what is left is the board's update and
// paint). The options are changed for the rest of the run.
void putStepParts(OptionsModel& o, int steps) {
    o.set(opt::ticketPreview, false);
    probe::put("step_no_preview_ms", stepWallMs(steps));
    for (const opt::TextKey* k :
         {&opt::steppingSound, &opt::steppingSound1, &opt::steppingSound2, &opt::steppingSound3})
        o.set(*k, QString());
    probe::put("step_board_only_ms", stepWallMs(steps));
}

// Watches the board's paints of the strip: how far its top moved at each.
class StepCounter : public QObject {
  public:
    StepCounter(QWidget& board, const BoardStrip& strip) : strip_(strip) {
        board.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && counting &&
            static_cast<QPaintEvent*>(e)->rect().intersects(strip_.geometry())) {
            const int top = strip_.stripTop();
            const int step = std::abs(top - last_);
            if (step == 1) ++onePixel;
            if (step == 2 || step == 3) ++twoPixels;  // a late frame, not a wrap
            last_ = top;
        }
        return false;
    }
    bool counting = false;
    int onePixel = 0, twoPixels = 0;

  private:
    const BoardStrip& strip_;
    int last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const int64_t t0 = nowNs();
    const int64_t given = argc > 2 ? std::atoll(argv[2]) : 0;
    QApplication app(argc, argv);
    QtTranslations::installJapanese(app);
    app.setQuitOnLastWindowClosed(false);
    Program program;
    program.start();
    if (!probe::runUntil([] { return probe::allExposed({board(), panel()}); })) {
        for (QWidget* w : QApplication::topLevelWidgets())
            std::fprintf(stderr, "window \"%s\" visible %d exposed %d\n",
                         qPrintable(w->windowTitle()), w->isVisible(),
                         w->windowHandle() && w->windowHandle()->isExposed());
        return 1;
    }

    if (mode == QLatin1String("startup")) {
        probe::put("shown_s", double(nowNs() - (given ? given : t0)) * 1e-9);
        runEventLoopFor(500);
        probe::put("rss_mb", probe::rssMb());
        probe::put("first_key_ms", firstKeyPressMs());
        runEventLoopFor(100);
        probe::put("second_key_ms", firstKeyPressMs());
        setRoute(QStringLiteral("12"), QStringLiteral("1"));
        probe::put("step_ms", stepWallMs(30));
        runEventLoopFor(100);
        probe::put("options_dialog_ms", firstOpeningMs([] { button("Command4")->click(); }));
        probe::put("cell_dialog_ms", firstOpeningMs([] {
                       qobject_cast<BoardWindow*>(board())->cell(0).askSettings();
                   }));
        probe::put("voice_dialog_ms",
                   firstOpeningMs([&] { program.tape().showVoiceSettings(panel()); }));
        putStepParts(program.options(), 30);
    } else if (mode == QLatin1String("scroll")) {
        const int seconds = given ? int(given) : 10;
        auto* shown = qobject_cast<BoardWindow*>(board());
        if (!shown) return 1;
        const BoardStrip* strip = &shown->strip();
        StepCounter steps(*shown, *strip);
        setRoute(QStringLiteral("12"), QStringLiteral("18"));  // 森の里ショッピングセンター
        if (!strip->isScrolling()) return 1;
        runEventLoopFor(300);
        probe::put("measuring", 1);  // the report starts the bare strip now
        std::fflush(stdout);
        steps.counting = true;
        probe::put("cpu_percent", cpuShareOver(seconds * 1000) * 100.0);
        probe::put("one_px_steps", steps.onePixel);
        probe::put("two_px_steps", steps.twoPixels);
    } else if (mode == QLatin1String("shown")) {
        probe::put("shown_s", double(nowNs() - (given ? given : t0)) * 1e-9);
    } else if (mode == QLatin1String("stepping")) {
        setRoute(QStringLiteral("12"), QStringLiteral("1"));
        const int n = given ? int(given) : 200;
        probe::put("step_ms", stepWallMs(n));
        putStepParts(program.options(), n);
    } else if (mode == QLatin1String("steps")) {
        const int64_t n = given ? given : 100000;
        setRoute(QStringLiteral("12"), QStringLiteral("1"));
        QAbstractButton* forward = button("Command2(1)");
        QAbstractButton* back = button("Command2(0)");
        if (!forward || !back) return 1;
        // A first lap fills every cache before the memory is taken, and the
        // announcements made ready ahead (bounded audio, not growth) are all there.
        for (int i = 0; i < 50; ++i) (i < 25 ? forward : back)->click();
        QElapsedTimer quiet, total;
        quiet.start();
        total.start();
        while (quiet.elapsed() < 1000 && total.elapsed() < 120000) {
            runEventLoopFor(100);
            if (hasChildren()) quiet.restart();
        }
        const double before = probe::rssMb();
        const int64_t start = nowNs();
        for (int64_t i = 0; i < n; ++i) {
            ((i / 25) % 2 == 0 ? forward : back)->click();
            if (i % 1000 == 0) QCoreApplication::processEvents();
        }
        const double us = double(nowNs() - start) / 1e3 / double(n);
        runEventLoopFor(200);
        probe::put("rss_before_mb", before);
        probe::put("rss_after_mb", probe::rssMb());
        probe::put("step_us", us);
    } else {
        return 2;
    }
    std::fflush(stdout);
    // Out at once, as the program's own quit does.
    std::_Exit(0);
}
