// The real program keyed as an operator keys a ride, on a sound server of the
// test's own with another program's stream playing: every stepping sound and
// every key click reaches the server's sink.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/StartingSettings.h"
#include "core/FareFile.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "settings/SettingsFile.h"
#include "sound/DemoSounds.h"
#include "sound/SoundFileWriter.h"
#include "support/PulseServer.h"
#include "support/Sanitized.h"
#include "support/TestServices.h"
#include "support/XSession.h"

namespace {

using namespace xsession;

constexpr int kStops = 45;
constexpr double kStepTone = 1000, kKeyTone = 2500;

// Built-in settings, the folder for the fare data, and a tone of its own for
// the key click and for every stepping sound.
bool writeSettings(const QDir& dir) {
    const auto tone = [&](const QString& name, double frequency, int ms) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) &&
               f.write(SoundFileWriter::wav(DemoSounds::sine(frequency, ms),
                                            DemoSounds::kSampleRate)) > 0;
    };
    if (!tone(QStringLiteral("key.wav"), kKeyTone, 50) ||
        !tone(QStringLiteral("step.wav"), kStepTone, 120))
        return false;
    FakeServices fakes;
    OptionsModel options(fakes.clock);
    options.set(opt::fareFolder, dir.absolutePath());
    options.set(opt::announcementFolder, dir.absolutePath());
    options.set(opt::keySound, dir.absoluteFilePath(QStringLiteral("key.wav")));
    for (const opt::TextKey* k :
         {&opt::steppingSound, &opt::steppingSound1, &opt::steppingSound2, &opt::steppingSound3})
        options.set(*k, dir.absoluteFilePath(QStringLiteral("step.wav")));
    writeStartingSettings(options, {dir.absolutePath(), QStringLiteral("386"), QString()},
                          fakes.messages, false);
    return QFile::exists(dir.filePath(QStringLiteral("386.in4")));
}

std::vector<StopRecord> longRoute() {
    std::vector<StopRecord> records(kStops);
    for (int k = 0; k < kStops; ++k) {
        records[size_t(k)].stopName = QStringLiteral("停留所%1").arg(k + 1);
        records[size_t(k)].ticketNumber = int16_t(k + 1);
        records[size_t(k)].values[0] = int16_t(100 + 10 * k);
    }
    return records;
}

TEST(SoundRide, EveryStepAndKeyClickIsHeardWithAnotherStreamPlaying) {
#ifdef MILNEA_TEST_SANITIZED
    // Keys 200 ms apart into a program slowed several times over run their clicks
    // together on the monitor; the ride is heard in the ordinary build.
    GTEST_SKIP() << "a sanitized program does not keep an operator's pace";
#endif
    const QStringList missing = missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "skipped: " << missing.join(", ").toStdString() << " not installed";
    PulseServer server;  // before the display, whose clients take its address
    if (!server.ok()) GTEST_SKIP() << "no sound server: " << server.whyNot().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("386"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MILNEA_BINARY_DIR "/386"), program));
    ASSERT_TRUE(FareFile::write(dir.filePath(QStringLiteral("12.hy3")), longRoute()));
    ASSERT_TRUE(writeSettings(QDir(dir.path())));
    XSession x;
    ASSERT_TRUE(x.ready()) << "Xvfb or openbox did not start";
    ASSERT_TRUE(server.startOtherStream());

    QProcess app;
    app.setProcessEnvironment(x.environment());
    app.setWorkingDirectory(dir.path());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(program, {});
    ASSERT_TRUE(app.waitForStarted());
    const QString panel = x.shownWindow(QStringLiteral("集中操作盤"));
    ASSERT_FALSE(panel.isEmpty());
    QThread::msleep(4000);  // the lamp test

    ASSERT_TRUE(server.startRecording());
    // 系統 1 2, 区間 1 (five clicks), リセット.
    for (const char* key : {"slash", "1", "2", "asterisk", "1", "Return"}) {
        x.keys(panel, {QLatin1String(key)});
        QThread::msleep(200);
    }
    QThread::msleep(3000);
    for (int i = 0; i < 40; ++i) {
        x.keys(panel, {"Right"});
        QThread::msleep(250);
    }
    // The 系統 key alone clears the entry: a click and nothing else.
    for (int i = 0; i < 10; ++i) {
        x.keys(panel, {"slash"});
        QThread::msleep(200);
    }
    QThread::msleep(500);
    const std::vector<int16_t> recording = server.stopRecording();
    app.kill();
    app.waitForFinished();

    const auto steps = toneOnsets(recording, kStepTone);
    const auto clicks = toneOnsets(recording, kKeyTone);
    const auto times = [](const std::vector<int>& onsets) {
        QStringList ms;
        for (int t : onsets) ms << QString::number(t);
        return ms.join(' ').toStdString();
    };
    EXPECT_EQ(steps.size(), 40u) << "stepping sounds heard, at ms " << times(steps);
    EXPECT_EQ(clicks.size(), 15u) << "key clicks heard (five keying the route, ten after), at ms "
                                  << times(clicks);
}

// 386 --route 12 --ride --interval 1 --quit-at-end on a short route: every
// departure's stepping sound is heard, then the sound before its next-stop
// line once the stepping sound has ended, and the program ends by itself.
TEST(SoundRide, CommandLineRideStepsEveryStopAndEndsByItself) {
    constexpr int kRideStops = 6;
    constexpr double kLineTone = 1600;
    constexpr int kStepMs = 120;
    const QStringList missing = missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "skipped: " << missing.join(", ").toStdString() << " not installed";
    PulseServer server;
    if (!server.ok()) GTEST_SKIP() << "no sound server: " << server.whyNot().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QString program = d.filePath(QStringLiteral("386"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MILNEA_BINARY_DIR "/386"), program));
    std::vector<StopRecord> route = longRoute();
    route.resize(kRideStops);
    ASSERT_TRUE(FareFile::write(d.filePath(QStringLiteral("12.hy3")), route));
    ASSERT_TRUE(writeSettings(d));
    // The broadcast data: a next-stop line for each stop after the first, with
    // sound flag 1, whose sound is a tone of its own; the lines say nothing, as
    // speech would ring at the tones' frequencies too.
    QFile line(d.filePath(QStringLiteral("line.wav")));
    ASSERT_TRUE(line.open(QIODevice::WriteOnly));
    line.write(SoundFileWriter::wav(DemoSounds::sine(kLineTone, 120), DemoSounds::kSampleRate));
    line.close();
    QFile tape(d.filePath(QStringLiteral("12tp.csv")));
    ASSERT_TRUE(tape.open(QIODevice::WriteOnly));
    for (int k = 2; k <= kRideStops; ++k) tape.write(QByteArray(",1,1\r\n"));
    tape.close();
    {
        FakeServices fakes;
        OptionsModel options(fakes.clock);
        const settings::SettingsFileLocation where{d.absolutePath(), QStringLiteral("386"), {}};
        QFile::remove(d.filePath(QStringLiteral("386.in4")));
        options.set(opt::fareFolder, d.absolutePath());
        options.set(opt::announcementFolder, d.absolutePath());
        for (const opt::TextKey* k : {&opt::steppingSound, &opt::steppingSound1,
                                      &opt::steppingSound2, &opt::steppingSound3})
            options.set(*k, d.absoluteFilePath(QStringLiteral("step.wav")));
        options.set(opt::announceSoundRule, opt::SoundRule::ByValue);
        options.set(opt::announceSound1, d.absoluteFilePath(QStringLiteral("line.wav")));
        writeStartingSettings(options, where, fakes.messages, false);
    }
    XSession x;
    ASSERT_TRUE(x.ready()) << "Xvfb or openbox did not start";
    ASSERT_TRUE(server.startRecording());

    QProcess app;
    app.setProcessEnvironment(x.environment());
    app.setWorkingDirectory(dir.path());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(program, {"--route", "12", "--ride", "--interval", "1", "--quit-at-end"});
    ASSERT_TRUE(app.waitForStarted());
    // The lamp test, then five legs of a second or a little more each.
    const bool ended = app.waitForFinished(60'000);
    QThread::msleep(300);
    const std::vector<int16_t> recording = server.stopRecording();
    if (!ended) app.kill();
    ASSERT_TRUE(ended) << "the ride did not end the program";
    EXPECT_EQ(app.exitCode(), 0);

    const auto steps = toneOnsets(recording, kStepTone);
    const auto lines = toneOnsets(recording, kLineTone);
    ASSERT_EQ(steps.size(), size_t(kRideStops - 1));
    ASSERT_EQ(lines.size(), size_t(kRideStops - 1));
    for (size_t k = 0; k < steps.size(); ++k) {
        // After its own stepping sound has ended, and before the next departure.
        EXPECT_GE(lines[k], steps[k] + kStepMs - 20) << "departure " << k + 1;
        if (k + 1 == steps.size()) continue;
        EXPECT_LT(lines[k], steps[k + 1]) << "departure " << k + 1;
        // An interval ride leaves the next stop a second after a departure at least.
        EXPECT_GE(steps[k + 1] - steps[k], 950) << "departure " << k + 1;
    }
}

}  // namespace
