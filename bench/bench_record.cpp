// Recording a ride: how much faster than real time a ride is rendered, and
// how much processor time the program takes while recording in real time
// beside the same ride not recorded. Both run the real program as a child.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

QString program() { return QStringLiteral(MILNEA_BINARY_DIR "/386"); }

// The processor seconds (user + system) of a running process, from /proc.
double cpuSecondsOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

void BM_RenderFasterThanRealTime(benchmark::State& state) {
    const int zoom = int(state.range(0));
    QTemporaryDir dir;
    double videoSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        QElapsedTimer t;
        t.start();
        p.start(program(), {"--route", "12", "--ride", "--interval", "2", "--zoom",
                            QString::number(zoom), "--render", dir.filePath("ride.webm")});
        p.waitForFinished(600000);
        wallSeconds = t.nsecsElapsed() / 1e9;
        const QByteArray err = p.readAllStandardError();
        // "… N frames, S s of video in W s"
        const int at = err.lastIndexOf(" s of video");
        const int from = err.lastIndexOf(", ", at) + 2;
        videoSeconds = err.mid(from, at - from).toDouble();
        state.SetIterationTime(wallSeconds);
    }
    state.counters["video_s"] = videoSeconds;
    state.counters["times_real_time"] = wallSeconds > 0 ? videoSeconds / wallSeconds : 0;
}
BENCHMARK(BM_RenderFasterThanRealTime)
    ->Arg(100)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same ride for the same 15 s on the offscreen platform, with and
// without a real-time recording: the processor time taken over that span.
void BM_CpuWhileRecording(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    QTemporaryDir dir;
    constexpr int kSpanMs = 15000;
    double cpu = 0;
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QStringList args = {"--route", "12", "--ride", "--interval", "1", "--zoom", "100"};
        if (recording) args << "--record" << dir.filePath("ride.webm");
        p.start(program(), args);
        p.waitForStarted();
        QThread::msleep(kSpanMs);
        cpu = cpuSecondsOf(p.processId());
        p.terminate();
        p.waitForFinished(10000);
        state.SetIterationTime(kSpanMs / 1000.0);
    }
    state.counters["cpu_percent"] = cpu * 100 / (kSpanMs / 1000.0);
}
BENCHMARK(BM_CpuWhileRecording)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
