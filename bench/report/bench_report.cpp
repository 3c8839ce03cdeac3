// bench_report BUILD_DIR [--startup [--beside OTHER_BUILD_DIR]]: runs the
// measurements of the limits side by side in one go and prints one table, each
// figure beside its goal; --startup only the start-up rounds, and with
// --beside another build's program in the same rounds (a change against its base).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "../Measure.h"
#include "support/PulseServer.h"

namespace {

// The count stands in the printed rows too, so text and rounds change together. With all 15 values
// present, the median is the eighth in order.
constexpr int kStartRounds = 15;

using Values = QMap<QString, double>;

// Set once in main before the first measurement; the helpers below read them to find the programs
// and their working folder.
QString build, bin, demo;

Values parse(const QByteArray& out) {
    Values v;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> kv = line.trimmed().split(' ');
        // Only lines of exactly two words count, so "shown_s 0.412000" becomes shown_s = 0.412
        // while other text is passed over. A key printed twice keeps its last value, and a value
        // that is not a number reads as 0.
        if (kv.size() == 2) v[QString::fromLatin1(kv[0])] = kv[1].toDouble();
    }
    return v;
}

// The program by its path, in the demo folder unless another is given.
Values runProbe(const QString& program, const QStringList& args, const QString& folder = {},
                int timeoutMs = 120000) {
    QProcess p;
    p.setWorkingDirectory(folder.isEmpty() ? demo : folder);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    // A program that fails to start or is killed at the time limit raises no error here. Whatever
    // it printed is still parsed, so callers recognise a failed run by its absent keys.
    if (!p.waitForFinished(timeoutMs)) p.kill();
    return parse(p.readAllStandardOutput());
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values: of 4, the one at index 2. No samples give 0, which the rows must not take for a
// good figure.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One Google Benchmark case: its real time (in the case's unit) and counters.
QJsonObject benchmark(const QString& program, const QString& filter) {
    QProcess p;
    // The anchors make the filter match one whole case name; without them BM_KeyClickLatency would
    // also run its TwoSounds and ThreeSounds variants. Callers must therefore spell out the
    // suffixes the library adds, such as "/iterations:200/manual_time".
    p.start(bin + '/' + program,
            {"--benchmark_filter=^" + filter + "$", "--benchmark_format=json"});
    p.waitForFinished(600000);
    const QJsonArray runs =
        QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("benchmarks").toArray();
    // The median of repeated runs where the case repeats, else its one run.
    for (const QJsonValue& r : runs)
        if (r.toObject().value("aggregate_name").toString() == QLatin1String("median"))
            return r.toObject();
    // No match or unreadable output gives an empty object, whose figures all read as 0.
    return runs.isEmpty() ? QJsonObject() : runs.first().toObject();
}

// Runs the real program's scroll beside the bare strip: both measure the same seconds.
std::pair<Values, Values> scrollBesideBareStrip(int seconds) {
    QProcess probe, bare;
    probe.setWorkingDirectory(demo);
    probe.start(bin + "/probe/386", {"scroll", QString::number(seconds)});
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The bare strip is held back until the probe says it is measuring, so the probe's own
    // start-up is not set against it. The wait ends after about 30 s, or when the probe is no
    // longer running.
    while (!out.contains("measuring") && t.elapsed() < 30000 &&
           probe.state() != QProcess::NotRunning) {
        probe.waitForReadyRead(100);
        // Reading empties the process's buffer, so the pieces are collected: the word may arrive
        // split between two reads, and the figures are parsed from the whole text at the end.
        out += probe.readAllStandardOutput();
    }
    bare.start(bin + "/bare_strip", {QString::number(seconds)});
    // The limit is the measured span plus 30 s for starting and closing: 40 s for a span of 10 s.
    probe.waitForFinished(seconds * 1000 + 30000);
    bare.waitForFinished(seconds * 1000 + 30000);
    out += probe.readAllStandardOutput();
    return {parse(out), parse(bare.readAllStandardOutput())};
}

QString num(double v, int decimals) { return QString::number(v, 'f', decimals); }
QString verdict(bool met) { return met ? QStringLiteral("met") : QStringLiteral("**missed**"); }

// The machine, then one line a figure.
void printTable(const QStringList& rows) {
    QString cpuName;
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly))
        for (const QByteArray& l : info.readAll().split('\n'))
            if (l.startsWith("model name")) {
                // The file repeats the model for each logical processor, so the first is enough.
                // Where no such line exists the name stays empty.
                cpuName = QString::fromUtf8(l.mid(l.indexOf(':') + 1).trimmed());
                break;
            }
    double load = 0;
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    // The first field is the average over the last minute. It is read when the table is printed,
    // so it includes load from the measurements just made.
    if (loadavg.open(QIODevice::ReadOnly)) load = loadavg.readAll().split(' ').value(0).toDouble();
    std::printf("\nMachine: %s, %d logical cores, %s; Qt platform %s; load average %.1f\n\n",
                qPrintable(cpuName), QThread::idealThreadCount(),
                qPrintable(QSysInfo::prettyProductName()),
                qgetenv("DISPLAY").isEmpty() ? "offscreen" : "xcb (Xvfb)", load);
    std::printf("| figure | now | goal | |\n|---|---|---|---|\n");
    for (const QString& r : rows) std::printf("%s\n", qPrintable(r));
}

using Row = std::function<void(const QString&, const QString&, const QString&, bool)>;

// One program's start-up rounds: each figure's value per round.
struct StartUpSamples {
    // The lists can differ in length, because a round adds only the figures it delivered. Values
    // at the same index need not come from the same round.
    std::vector<double> shown, rss, firstKey, stepMs, noPreviewMs, boardOnlyMs;
    std::map<QString, std::vector<double>> dialogs;

    void add(const Values& a) {
        // Start-up time and memory are taken as a pair whenever the windows were shown. The
        // figures below are taken only above 0, so a missing one does not pull its median down.
        if (a.contains("shown_s")) shown.push_back(a["shown_s"]), rss.push_back(a["rss_mb"]);
        if (a.value("first_key_ms") > 0) firstKey.push_back(a["first_key_ms"]);
        if (a.value("step_ms") > 0) stepMs.push_back(a["step_ms"]);
        if (a.value("step_no_preview_ms") > 0) noPreviewMs.push_back(a["step_no_preview_ms"]);
        if (a.value("step_board_only_ms") > 0) boardOnlyMs.push_back(a["step_board_only_ms"]);
        for (const char* d : {"options_dialog_ms", "cell_dialog_ms", "voice_dialog_ms"})
            if (a.value(QLatin1String(d)) > 0) dialogs[QLatin1String(d)].push_back(a[d]);
    }
};

// The start-up figures of one program's rounds as rows; `which` names the
// build when another one was measured beside it.
void startUpRows(const Row& row, const StartUpSamples& s, double bareStartS, double bareRssMb,
                 const QString& which) {
    const double startS = median(s.shown);
    // Without a bare time the ratio is 0, which the row counts as missed. A start of 0.30 s beside
    // a bare 0.25 s gives 1.20 and meets the goal.
    const double startRatio = bareStartS > 0 ? startS / bareStartS : 0;
    const QString rounds = QStringLiteral("median of %1 rounds").arg(kStartRounds);
    const auto figure = [&which](const char* text) {
        return which.isEmpty() ? QString::fromUtf8(text)
                               : QStringLiteral("%1 [%2]").arg(QString::fromUtf8(text), which);
    };
    row(figure("start-up to both windows shown (demo settings)"),
        QStringLiteral(
            "%1 s, %2 × a bare Qt widgets program showing two windows (%3 s) beside it; %4")
            .arg(num(startS, 3), num(startRatio, 2), num(bareStartS, 3), rounds),
        "< 1.5 ×", startRatio > 0 && startRatio < 1.5);
    // The median of no samples is 0 and would pass for less than 42 MB, hence the test above 0 as
    // well.
    row(figure("RSS after start-up (demo settings)"),
        QStringLiteral("%1 MB (bare Qt: %2 MB); %3")
            .arg(num(median(s.rss), 1), num(bareRssMb, 1), rounds),
        "< 42 MB", median(s.rss) > 0 && median(s.rss) < 42);
    // The first arg call fills %1 and %2 together; each later one fills the lowest marker left, so
    // the number heard must come before the number of rounds.
    row(figure("first key press after start-up to its first audio buffer"),
        QStringLiteral("%1 ms; %2 (%3 of %4 rounds heard)")
            .arg(num(median(s.firstKey), 2), rounds)
            .arg(s.firstKey.size())
            .arg(kStartRounds),
        "< 5 ms", !s.firstKey.empty() && median(s.firstKey) < 5);
    // This is a median of medians, since each round already reports the median of its own steps.
    // The two figures in brackets are only for comparison and do not affect the verdict.
    row(figure("a step with the demo settings, its repaint included (wall)"),
        QStringLiteral("%1 ms; %2 of each round's median of 30 steps (without the ticket "
                       "preview %3 ms; without the stepping sound too, the board alone, %4 ms)")
            .arg(num(median(s.stepMs), 2), rounds, num(median(s.noPreviewMs), 2),
                 num(median(s.boardOnlyMs), 2)),
        "< 1.5 ms", !s.stepMs.empty() && median(s.stepMs) < 1.5);
    // A dialog that no round timed gives 0, and the row then fails, because all three must be
    // above 0 as well as within the limit.
    const auto dialog = [&](const char* key) {
        const auto it = s.dialogs.find(QLatin1String(key));
        return it == s.dialogs.end() ? 0.0 : median(it->second);
    };
    const double options = dialog("options_dialog_ms"), cell = dialog("cell_dialog_ms"),
                 voice = dialog("voice_dialog_ms");
    row(figure("first opening of a dialog, to on the screen"),
        QStringLiteral("options %1 ms, cell %2 ms, voice %3 ms; %4")
            .arg(num(options, 1), num(cell, 1), num(voice, 1), rounds),
        "≤ 30 ms each",
        options > 0 && cell > 0 && voice > 0 && std::max({options, cell, voice}) <= 30);
}

// Start-up, memory, the first key press and a step, the real program with the
// demo settings beside the bare two-window program, in interleaved rounds;
// with another build (`beside`), its program too in the same rounds.
void startUpRounds(const Row& row, const QString& beside) {
    // Progress goes to standard error, so that standard output holds the table alone and can be
    // redirected to a file.
    std::fprintf(stderr,
                 "measuring start-up, the first key press and a step with the demo settings, "
                 "beside a bare Qt program (%d interleaved rounds)...\n",
                 kStartRounds);
    std::vector<double> bareShown, bareRss;
    StartUpSamples ours, theirs;
    {
        // The program's sounds go to a sound server, as on a desktop.
        PulseServer server;
        // A missing server does not stop the rounds; the message tells the reader that the first
        // key figure was then not taken through a sound server.
        if (!server.ok())
            std::fprintf(stderr, "  no sound server (%s): the null sink\n",
                         qPrintable(server.whyNot()));
        // Each build's program in its own demo folder.
        const auto program = [](const QString& buildDir, StartUpSamples& samples) {
            // The clock is read just before the process is started and handed over as its zero
            // point, so the child's figure includes its creation and loading. That works because
            // the monotonic clock is common to all processes of the machine.
            samples.add(runProbe(buildDir + QStringLiteral("/bench/probe-demo/386"),
                                 {"startup", QString::number(nowNs())},
                                 buildDir + QStringLiteral("/demo")));
        };
        for (int i = 0; i < kStartRounds; ++i) {
            const auto bare = [&] {
                // The bare program prints nothing when its windows do not appear in time, and such
                // a round is left out of both lists.
                Values b = runProbe(bin + "/bare_two_windows", {QString::number(nowNs())});
                if (b.contains("shown_s"))
                    bareShown.push_back(b["shown_s"]), bareRss.push_back(b["rss_mb"]);
            };
            // Which goes first alternates, so none always has the warmer caches.
            if (i % 2 == 0) bare();
            // With another build, round 0 runs bare, ours, theirs and round 1 runs theirs, ours,
            // bare. Without one, the two programs simply swap places each round.
            if (!beside.isEmpty() && i % 2 == 1) program(beside, theirs);
            program(build, ours);
            if (!beside.isEmpty() && i % 2 == 0) program(beside, theirs);
            if (i % 2 == 1) bare();
        }
    }
    const double bareStartS = median(bareShown), bareRssMb = median(bareRss);
    // Both builds are set against the same bare medians, so their ratios can be compared directly.
    // The build's path is added to the row names only when there are two to tell apart.
    startUpRows(row, ours, bareStartS, bareRssMb, beside.isEmpty() ? QString() : build);
    if (!beside.isEmpty()) startUpRows(row, theirs, bareStartS, bareRssMb, beside);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_report BUILD_DIR [--startup [--beside OTHER_BUILD_DIR]]\n",
                   stderr);
        return 2;
    }
    // Made absolute because the children run in the demo folder, where a relative path could point
    // elsewhere.
    build = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const bool startUpOnly = argc > 2 && QByteArray(argv[2]) == "--startup";
    // The options go by position: --beside counts only directly after --startup and with a folder
    // behind it.
    const QString beside = startUpOnly && argc > 4 && QByteArray(argv[3]) == "--beside"
                               ? QDir(QString::fromLocal8Bit(argv[4])).absolutePath()
                               : QString();
    bin = build + "/bench";
    demo = build + "/demo";
    QStringList rows;
    // Each row is kept for the table at the end and also shown at once on standard error, so a
    // long run can be followed.
    auto row = [&rows](const QString& figure, const QString& now, const QString& goal, bool met) {
        rows << QStringLiteral("| %1 | %2 | %3 | %4 |").arg(figure, now, goal, verdict(met));
        std::fprintf(stderr, "  %s: %s\n", qPrintable(figure), qPrintable(now));
    };
    startUpRounds(row, beside);
    if (startUpOnly) {
        printTable(rows);
        return 0;
    }

    std::fputs("measuring the board update and the strip layout...\n", stderr);
    // This case repeats five times, so the helper returns its median entry. Times come in the unit
    // the case is registered with and are printed as µs unconverted; a changed unit there would
    // falsify the row.
    const QJsonObject disp = benchmark("bench_panel", "BM_DispDataOnTheBoard/repeats:5");
    // Per-call figures are the thread's processor time: on a busy machine the
    // wall time beside it also holds the time other processes had the core.
    const double dispUs = disp.value("cpu_time").toDouble();
    const double dispWallUs = disp.value("real_time").toDouble();
    const QJsonObject layout = benchmark("bench_chimei", "BM_SetChimei20");
    const double layoutUs = layout.value("cpu_time").toDouble();
    const double layoutWallUs = layout.value("real_time").toDouble();

    std::fputs("measuring the key click's first audio buffer...\n", stderr);
    // The counters read below are already in milliseconds, whatever the case's time unit. The
    // iteration count is part of the name: changing it in bench_sound.cpp without changing it here
    // would match nothing, and the figure would read as 0.
    const QJsonObject key =
        benchmark("bench_sound", "BM_KeyClickLatency/iterations:200/manual_time");
    const double keyMs = key.value("first_buffer_median_ms").toDouble();
    const double keyP90 = key.value("first_buffer_p90_ms").toDouble();

    std::fputs("measuring memory over steps with sounds on...\n", stderr);
    const QJsonObject soundSteps =
        benchmark("bench_sound", "BM_StepsWithSoundsMemory/iterations:10000");
    const double soundGrowthMb = soundSteps.value("rss_growth_mb_per_100k_steps").toDouble();

    std::fputs("measuring the announcements' first audio buffer...\n", stderr);
    // The count passed must equal the one the case is registered with, which is 30 for
    // hts_not_ready and 100 for the other three.
    const auto announcement = [](const char* which, int iterations) {
        return benchmark("bench_speech",
                         QStringLiteral("BM_PressToFirstAudio/%1/iterations:%2/manual_time")
                             .arg(QLatin1String(which))
                             .arg(iterations));
    };
    const QJsonObject htsReady = announcement("hts_ready", 100);
    const QJsonObject htsCold = announcement("hts_not_ready", 30);
    const QJsonObject esReady = announcement("espeak_ready", 100);
    const QJsonObject esCold = announcement("espeak_not_ready", 100);
    const auto p90 = [](const QJsonObject& o) { return o.value("first_buffer_p90_ms").toDouble(); };
    const auto med = [](const QJsonObject& o) {
        return o.value("first_buffer_median_ms").toDouble();
    };

    std::fputs("measuring the scroll beside a bare Qt dot strip (10 s)...\n", stderr);
    const auto [scroll, bareStrip] = scrollBesideBareStrip(10);

    std::fputs("stepping 100 000 times...\n", stderr);
    // The empty folder means the demo folder. So many steps get a limit of ten minutes in place of
    // the usual two.
    const Values steps = runProbe(bin + "/probe/386", {"steps", "100000"}, {}, 600000);
    const double growth = steps.value("rss_after_mb") - steps.value("rss_before_mb");

    row("60-cell board update (`DispData`)",
        QStringLiteral("%1 µs (wall %2 µs)").arg(num(dispUs, 1), num(dispWallUs, 1)), "< 100 µs",
        dispUs > 0 && dispUs < 100);
    row("strip layout, 20 characters",
        QStringLiteral("%1 µs cached (wall %2 µs)").arg(num(layoutUs, 1), num(layoutWallUs, 1)),
        "< 50 µs", layoutUs > 0 && layoutUs < 50);
    const double cpu = scroll.value("cpu_percent"), bareCpu = bareStrip.value("cpu_percent");
    // A bare strip without a figure gives 0 rather than a division by zero, and the row counts 0
    // as missed.
    const double cpuRatio = bareCpu > 0 ? cpu / bareCpu : 0;
    row("CPU while a long name scrolls at Speed 5",
        QStringLiteral("%1 % of a core, %2 × a bare Qt program repainting a 37 × 196 dot strip at "
                       "60 Hz beside it (%3 %)")
            .arg(num(cpu, 1), num(cpuRatio, 2), num(bareCpu, 1)),
        "≤ 1 × that bare program, measured beside it", cpuRatio > 0 && cpuRatio <= 1.0);
    // Having no 2 px step is not enough to pass: a probe that reported nothing has none either, so
    // at least one 1 px step is required.
    const int two = int(scroll.value("two_px_steps")), one = int(scroll.value("one_px_steps"));
    row("scroll pacing at Speed 5",
        QStringLiteral("%1 of %2 steps 2 px in 10 s").arg(two).arg(one + two),
        "no 2 px step in 10 s", one > 0 && two == 0);
    // The verdict rests on the 90th percentile; the median only shows that something was measured.
    // A median of 3 ms with a p90 of 6 ms is missed.
    row("key press to first audio buffer",
        QStringLiteral("%1 ms median, %2 ms p90").arg(num(keyMs, 2), num(keyP90, 2)), "< 5 ms",
        keyMs > 0 && keyP90 < 5);
    row("announcement press to first audio, line made ready",
        QStringLiteral("Open JTalk %1 ms median, %2 ms p90; espeak-ng %3 ms, %4 ms p90")
            .arg(num(med(htsReady), 2), num(p90(htsReady), 2), num(med(esReady), 2),
                 num(p90(esReady), 2)),
        "< 5 ms", p90(htsReady) > 0 && p90(htsReady) < 5 && p90(esReady) < 5);
    row("announcement press to first audio, line not ready (20 characters)",
        QStringLiteral("Open JTalk %1 ms median, %2 ms p90; espeak-ng %3 ms, %4 ms p90")
            .arg(num(med(htsCold), 1), num(p90(htsCold), 1), num(med(esCold), 2),
                 num(p90(esCold), 2)),
        "< 300 ms", p90(htsCold) > 0 && p90(htsCold) < 300 && p90(esCold) < 300);
    // Growth may rightly be 0 or below, so the presence of the key, not the size of the figure,
    // shows that the run delivered.
    row("RSS growth over 100 000 steps (built-in defaults)",
        QStringLiteral("%1 MB more after 100 000 steps (%2 µs a step)")
            .arg(num(growth, 2), num(steps.value("step_us"), 0)),
        "< 1 MB", steps.contains("rss_after_mb") && growth < 1);

    // The benchmark has already scaled this figure: 1.2 MB grown over its 10 000 steps arrives
    // here as 12 MB.
    row("RSS growth with sounds on (anonymous and shared pages; key click and stepping sound "
        "each step)",
        QStringLiteral("%1 MB per 100 000 steps (from %2 steps after a warm-up)")
            .arg(num(soundGrowthMb, 1))
            .arg(int(soundSteps.value("steps").toDouble())),
        "< 20 MB per 100 000 steps", soundSteps.contains("steps") && soundGrowthMb < 20);

    // Missed goals show only in the table; the exit code is 0 either way.
    printTable(rows);
    return 0;
}
