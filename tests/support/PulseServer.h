#pragma once

#include <sys/prctl.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

// A PulseAudio server of the test's own: per user (root included, no system
// mode), a null sink, a private runtime folder and socket. The process's
// PULSE_SERVER points at it while it lives, so pulsesink plays into it. The
// sink's monitor can be recorded, and another client can play along.
class PulseServer {
  public:
    static constexpr int kRate = 22050;  // recordings: mono, signed 16 bit
    static constexpr const char* kSink = "milnea_board";

    // PulseAudio itself, or PipeWire's PulseAudio server (PipeWire, its session
    // manager on a D-Bus session bus of the test's own, and pipewire-pulse).
    enum class Kind { PulseAudio, PipeWire };

    explicit PulseServer(Kind kind = Kind::PulseAudio) : kind_(kind) {
        if (kind == Kind::PulseAudio)
            start();
        else
            startPipeWire();
    }
    ~PulseServer() {
        stopOtherStream();
        stopRecording();
        // The server first, the bus it uses last.
        for (auto it = daemons_.rbegin(); it != daemons_.rend(); ++it) {
            QProcess& daemon = **it;
            daemon.terminate();
            if (!daemon.waitForFinished(3000)) daemon.kill();
            daemon.waitForFinished(1000);
        }
        restore("PULSE_SERVER", savedServer_);
        restore("PULSE_RUNTIME_PATH", savedRuntime_);
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ok() const { return ok_; }
    QString whyNot() const { return whyNot_; }
    QString socket() const {
        return dir_.filePath(kind_ == Kind::PulseAudio ? QStringLiteral("native")
                                                       : QStringLiteral("pulse/native"));
    }
    // The process that mixes: stopping it stalls every stream.
    qint64 pid() const {
        if (mixer_) return mixer_->processId();
        return daemons_.empty() ? 0 : daemons_.back()->processId();
    }

    // Records what reaches the null sink until stopRecording.
    bool startRecording() {
        stopRecording();
        recordingFile_ = dir_.filePath(QStringLiteral("monitor.raw"));
        QFile::remove(recordingFile_);
        recorder_ = client(QStringLiteral("parec"),
                           {QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)),
                            QStringLiteral("--latency-msec=20")});
        if (!recorder_) return false;
        recorder_->setStandardOutputFile(recordingFile_);
        recorder_->start();
        if (!recorder_->waitForStarted(3000)) return false;
        // The recording runs once its data flows, some time after the start.
        for (int i = 0; i < 100 && recordedBytes() == 0; ++i) QThread::msleep(50);
        QThread::msleep(100);
        recordingTime_.start();
        recordedAtStart_ = recordedBytes();
        return true;
    }
    std::vector<int16_t> stopRecording() {
        if (!recorder_) return {};
        // The monitor lags the sink by up to a few of its blocks: wait until
        // the recording is as long as the time it has run.
        const qint64 wanted =
            recordedAtStart_ + (recordingTime_.elapsed() + 200) * kRate / 1000 * 2;
        for (int i = 0; i < 100 && recordedBytes() < wanted; ++i) QThread::msleep(50);
        recorder_->terminate();
        recorder_->waitForFinished(3000);
        recorder_.reset();
        QFile file(recordingFile_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = file.readAll();
        std::vector<int16_t> samples(size_t(bytes.size()) / 2);
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        return samples;
    }

    qint64 recordedBytes() const { return QFileInfo(recordingFile_).size(); }

    // Another program's stream (a quiet low hum) playing all the while, as a
    // desktop's music player would.
    bool startOtherStream(double frequency = 220, int seconds = 600) {
        const QString file = dir_.filePath(QStringLiteral("other.raw"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return false;
        std::vector<int16_t> second(kRate);
        for (int i = 0; i < kRate; ++i)
            second[size_t(i)] =
                int16_t(3000 * std::sin(2 * std::numbers::pi * frequency * i / kRate));
        for (int s = 0; s < seconds; ++s)
            out.write(reinterpret_cast<const char*>(second.data()), qint64(second.size() * 2));
        out.close();
        // A low latency: the null sink renders in blocks as long as the
        // shortest latency asked of it, and the monitor would lag that much.
        other_ = client(QStringLiteral("pacat"),
                        {QStringLiteral("--playback"), QStringLiteral("--latency-msec=40")});
        if (!other_) return false;
        other_->setStandardInputFile(file);
        other_->start();
        if (!other_->waitForStarted(3000)) return false;
        // Until a stream asks for less, the null sink renders up to two seconds
        // ahead, and a stream started then is heard that late: the test plays
        // once that is spent.
        QThread::msleep(2500);
        return true;
    }
    void stopOtherStream() {
        if (!other_) return;
        other_->terminate();
        other_->waitForFinished(3000);
        other_.reset();
    }

  private:
    void start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
            whyNot_ = QStringLiteral("pulseaudio or parec is not installed");
            return;
        }
        if (!privateFolder()) return;
        QProcess* server = mixer_ =
            startDaemon(daemon,
                        {
                            QStringLiteral("-n"),  // no default script: only the modules below
                            QStringLiteral("--daemonize=no"),
                            QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("--use-pid-file=no"),
                            QStringLiteral("--disable-shm=yes"),
                            QStringLiteral("--log-target=stderr"),
                            QStringLiteral("--log-level=error"),
                            QStringLiteral("-L"),
                            QStringLiteral("module-null-sink sink_name=%1 rate=44100")
                                .arg(QLatin1String(kSink)),
                            QStringLiteral("-L"),
                            QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1")
                                .arg(socket()),
                        },
                        QStringLiteral("server.log"));
        if (!server) {
            whyNot_ = QStringLiteral("pulseaudio does not start");
            return;
        }
        if (!awaitSocket(*server, QStringLiteral("server.log"))) return;
        useServer();
    }

    void startPipeWire() {
        for (const char* program :
             {"dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pactl", "parec"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
                whyNot_ = QStringLiteral("%1 is not installed").arg(QLatin1String(program));
                return;
            }
        }
        if (!privateFolder()) return;
        // The session manager needs a session bus; no outside one is used.
        busAddress_ = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("bus"));
        QProcess* bus =
            startDaemon(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--address=") + busAddress_},
                        QStringLiteral("bus.log"));
        for (int i = 0; bus && i < 100 && !QFile::exists(dir_.filePath(QStringLiteral("bus"))); ++i)
            QThread::msleep(20);
        const auto daemon = [this](const char* program, const char* log) {
            return startDaemon(QStandardPaths::findExecutable(QLatin1String(program)), {},
                               QLatin1String(log));
        };
        mixer_ = bus ? daemon("pipewire", "server.log") : nullptr;
        QThread::msleep(300);
        QProcess* pulse = mixer_ && daemon("wireplumber", "session.log")
                              ? daemon("pipewire-pulse", "pulse.log")
                              : nullptr;
        if (!pulse) {
            whyNot_ = QStringLiteral("PipeWire does not start");
            return;
        }
        if (!awaitSocket(*pulse, QStringLiteral("pulse.log"))) return;
        useServer();
        const auto pactl = [this](const QStringList& arguments) {
            std::unique_ptr<QProcess> p = client(QStringLiteral("pactl"), arguments, false);
            p->start();
            return p->waitForFinished(5000) && p->exitCode() == 0;
        };
        if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=%1").arg(QLatin1String(kSink))}) ||
            !pactl({QStringLiteral("set-default-sink"), QLatin1String(kSink)})) {
            ok_ = false;
            whyNot_ = QStringLiteral("PipeWire's PulseAudio server made no null sink");
        }
    }

    bool privateFolder() {
        if (!dir_.isValid()) {
            whyNot_ = QStringLiteral("no private runtime folder");
            return false;
        }
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return true;
    }

    QProcess* startDaemon(const QString& program, const QStringList& arguments,
                          const QString& log) {
        auto daemon = std::make_unique<QProcess>();
        orphanProof(*daemon);
        daemon->setProcessEnvironment(environment());
        daemon->setProgram(program);
        daemon->setArguments(arguments);
        daemon->setProcessChannelMode(QProcess::MergedChannels);
        daemon->setStandardOutputFile(dir_.filePath(log));
        daemon->start();
        if (!daemon->waitForStarted(3000)) return nullptr;
        daemons_.push_back(std::move(daemon));
        return daemons_.back().get();
    }

    bool awaitSocket(QProcess& server, const QString& log) {
        for (int i = 0; i < 100 && !QFile::exists(socket()); ++i) {
            if (server.state() != QProcess::Running) break;
            QThread::msleep(50);
        }
        if (QFile::exists(socket())) return true;
        QFile file(dir_.filePath(log));
        file.open(QIODevice::ReadOnly);
        whyNot_ = QStringLiteral("the sound server did not open its socket: ") +
                  QString::fromLocal8Bit(file.readAll()).trimmed();
        return false;
    }

    void useServer() {
        savedServer_ = qgetenv("PULSE_SERVER");
        savedRuntime_ = qgetenv("PULSE_RUNTIME_PATH");
        qputenv("PULSE_SERVER", ("unix:" + socket()).toLocal8Bit());
        qputenv("PULSE_RUNTIME_PATH", QFileInfo(socket()).path().toLocal8Bit());
        ok_ = true;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Nothing of the user's own server or settings: home, runtime and
        // configuration folders are the private one.
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            env.insert(QLatin1String(name), dir_.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), QFileInfo(socket()).path());
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
        if (busAddress_.isEmpty())
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        else
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }

    std::unique_ptr<QProcess> client(const QString& program, QStringList arguments,
                                     bool raw = true) const {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) return nullptr;
        auto process = std::make_unique<QProcess>();
        orphanProof(*process);
        process->setProcessEnvironment(environment());
        process->setProgram(path);
        if (raw)
            arguments << QStringLiteral("--raw") << QStringLiteral("--format=s16le")
                      << QStringLiteral("--rate=%1").arg(kRate) << QStringLiteral("--channels=1");
        process->setArguments(arguments);
        return process;
    }

    // A test killed at its time limit takes its server and clients with it.
    static void orphanProof(QProcess& process) {
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }

    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/milnea-pulse-XXXXXX")};
    Kind kind_;
    QString busAddress_;
    std::vector<std::unique_ptr<QProcess>> daemons_;  // in the order started
    QProcess* mixer_ = nullptr;
    std::unique_ptr<QProcess> recorder_;
    std::unique_ptr<QProcess> other_;
    QString recordingFile_;
    QElapsedTimer recordingTime_;
    qint64 recordedAtStart_ = 0;
    QByteArray savedServer_, savedRuntime_;
    bool ok_ = false;
    QString whyNot_;
};

// The amplitude of a tone in each 10 ms window of a recording (a Goertzel filter).
inline std::vector<double> toneLevels(const std::vector<int16_t>& samples, double frequency,
                                      int rate = PulseServer::kRate) {
    const int window = rate / 100;
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    std::vector<double> levels;
    for (size_t start = 0; start + size_t(window) <= samples.size(); start += size_t(window)) {
        double s1 = 0, s2 = 0;
        for (int i = 0; i < window; ++i) {
            // A Hann window keeps the other stream's tone out of the bin.
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (window - 1));
            const double s0 = hann * samples[start + size_t(i)] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        // The amplitude of a tone at the bin: 4 / window for the Hann window's gain.
        levels.push_back(4 * std::sqrt(std::max(power, 0.0)) / window);
    }
    return levels;
}

// Onsets of a tone, in milliseconds: windows whose level rises above the
// threshold after at least `gapWindows` windows below it.
inline std::vector<int> toneOnsets(const std::vector<int16_t>& samples, double frequency,
                                   double threshold = 1500, int gapWindows = 3) {
    std::vector<int> onsets;
    int quiet = gapWindows;
    const std::vector<double> levels = toneLevels(samples, frequency);
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] >= threshold) {
            if (quiet >= gapWindows) onsets.push_back(int(i) * 10);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return onsets;
}

// How long the tone sounds in all, in milliseconds.
inline int toneMs(const std::vector<int16_t>& samples, double frequency, double threshold = 1500) {
    const std::vector<double> levels = toneLevels(samples, frequency);
    return 10 * int(std::count_if(levels.begin(), levels.end(),
                                  [threshold](double level) { return level >= threshold; }));
}
