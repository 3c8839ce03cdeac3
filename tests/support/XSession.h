#pragma once

// A private X display with a window manager, and the waits and clients that
// drive the real program on it from outside.
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <functional>
#include <utility>

namespace xsession {

constexpr int kWaitMs = 15000;

inline QStringList missingTools() {
    QStringList missing;
    for (const char* tool :
         {"Xvfb", "openbox", "xdotool", "wmctrl", "xdpyinfo", "xwininfo", "xprop", "import"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) missing << tool;
    return missing;
}

inline bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

// A private X display with a window manager, for as long as the object lives.
class XSession {
  public:
    XSession() {
        // A loaded machine now and then loses the server or the window manager
        // at start; one more try keeps a slow test from failing on that alone.
        for (int attempt = 0; attempt < 2 && !ready_; ++attempt) {
            if (attempt > 0) stop();
            ready_ = start();
        }
    }
    ~XSession() { stop(); }
    bool ready() const { return ready_; }
    const QProcessEnvironment& environment() const { return env_; }

    // Runs a client of the display; the exit code and its standard output.
    std::pair<int, QByteArray> run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return {-1, {}};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput()};
    }
    // The id of the visible window whose title is `title`, or "" while there is none.
    QString window(const QString& title) const {
        const auto [code, out] = run(QStringLiteral("xdotool"),
                                     {"search", "--onlyvisible", "--name", "^" + title + "$"});
        return code == 0 ? QString::fromUtf8(out).split('\n').value(0).trimmed() : QString();
    }
    // The window once it shows; "" when it does not within the time.
    QString shownWindow(const QString& title, int ms = kWaitMs) const {
        QString id;
        waitFor(
            [&] {
                id = window(title);
                return !id.isEmpty();
            },
            ms);
        return id;
    }
    // Where the window's client area is on the screen (xwininfo, which knows the
    // window manager's frame, unlike xdotool).
    QRect geometry(const QString& id) const {
        const QStringList lines =
            QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", id}).second).split('\n');
        auto value = [&lines](const QString& key) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(key)) return l.section(':', 1).trimmed().toInt();
            return 0;
        };
        return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                     value("Height"));
    }
    // Where the window manager's frame around the window is on the screen.
    QRect frame(const QString& id) const {
        const QStringList lines =
            QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-children", "-id", id}).second)
                .split('\n');
        for (const QString& l : lines)
            if (l.trimmed().startsWith(QLatin1String("Parent window id:")))
                return geometry(l.section(':', 1).trimmed().section(' ', 0, 0));
        return {};
    }
    // Types keys (xdotool key names) into the window, after giving it the focus.
    void keys(const QString& id, const QStringList& names) const {
        run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
        QStringList args{"key", "--clearmodifiers", "--delay", "80"};
        run(QStringLiteral("xdotool"), args + names);
    }
    void click(const QPoint& at) const {
        run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(at.x()),
                                        QString::number(at.y()), "click", "1"});
    }
    QImage screen() const {
        return QImage::fromData(run(QStringLiteral("import"), {"-window", "root", "png:-"}).second)
            .convertToFormat(QImage::Format_RGB32);
    }

  private:
    bool start() {
        // The server picks a free display itself and names it once it accepts
        // clients, so parallel sessions never race for a number.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        waitFor([&] {
            xvfb_.waitForReadyRead(50);
            number += xvfb_.readAllStandardOutput();
            return number.contains('\n') || xvfb_.state() == QProcess::NotRunning;
        });
        if (!number.contains('\n')) return false;
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), display_);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!waitFor([this] { return run(QStringLiteral("xdpyinfo"), {}).first == 0; }))
            return false;
        wm_.setProcessEnvironment(env_);
        wm_.start(QStringLiteral("openbox"), {});
        return waitFor([this] { return run(QStringLiteral("wmctrl"), {"-m"}).first == 0; });
    }
    void stop() {
        for (QProcess* p : {&wm_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(1000);
        }
    }

    QString display_;
    QProcessEnvironment env_;
    QProcess xvfb_, wm_;
    bool ready_ = false;
};

}  // namespace xsession
