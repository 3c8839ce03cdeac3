// The channels on a real sound server: a PulseAudio server of the test's own
// with a null sink, another client playing all the while, as on a desktop.
// What is heard is counted in a recording of the sink's monitor.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#include "sound/DemoSounds.h"
#include "sound/GstMediaCommands.h"
#include "sound/SoundChannels.h"
#include "sound/SoundFileWriter.h"
#include "support/ChannelNames.h"
#include "support/PulseServer.h"
#include "support/TestServices.h"

namespace {

class PulsePlayback : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!GstMediaCommands::frameworkAvailable()) return;
        server_ = new PulseServer;
        if (server_->ok()) server_->startOtherStream();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!GstMediaCommands::frameworkAvailable()) GTEST_SKIP() << "no GStreamer playbin";
        if (!server_->ok()) GTEST_SKIP() << "no sound server: " << server_->whyNot().toStdString();
        GstElementFactory* pulse = gst_element_factory_find("pulsesink");
        if (!pulse) GTEST_SKIP() << "no pulsesink (gstreamer1.0-pulseaudio)";
        gst_object_unref(pulse);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { player.closeAllChannels(); }

    QString tone(const QString& name, double frequency, int milliseconds) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SoundFileWriter::writeFile(
            path, SoundFileWriter::wav(DemoSounds::sine(frequency, milliseconds),
                                       DemoSounds::kSampleRate)));
        return path;
    }

    static PulseServer* server_;
    FakeServices fakes;
    QTemporaryDir dir;
    GstMediaCommands commands{QStringLiteral("pulsesink")};
    SoundChannels player{commands, fakes.app, fakes.waiter};
};

PulseServer* PulsePlayback::server_ = nullptr;

constexpr int kToneMs = 80;

// The stepping sound: played to its end again and again on one channel.
TEST_F(PulsePlayback, EveryWaitedReplayOnOneChannelIsHeardAndEndsWithItsSound) {
    const QString file = tone(QStringLiteral("step.wav"), 1000, kToneMs);
    constexpr int kPlays = 200;
    ASSERT_TRUE(server_->startRecording());
    int tooShort = 0, tooLong = 0;
    for (int i = 0; i < kPlays; ++i) {
        QElapsedTimer t;
        t.start();
        player.play(SoundChannel::Stepping, file, Wait::Yes);
        const qint64 elapsed = t.elapsed();
        if (elapsed < kToneMs - 20) ++tooShort;
        if (elapsed > kToneMs + 500) ++tooLong;
        QTest::qWait(60);
    }
    const std::vector<int> onsets = toneOnsets(server_->stopRecording(), 1000);
    EXPECT_EQ(int(onsets.size()), kPlays) << "plays heard on the sink";
    EXPECT_EQ(tooShort, 0) << "waited plays that returned before their sound had played";
    EXPECT_EQ(tooLong, 0) << "waited plays that held longer than their length and a margin";
}

// Key clicks on all four channels at once, none waited.
TEST_F(PulsePlayback, ReplaysOnFourChannelsAtOnceAreAllHeard) {
    struct Channel {
        const char* name;
        double frequency;
        QString file;
    };
    std::vector<Channel> channels = {
        {"S1", 700, {}}, {"S2", 1000, {}}, {"S3", 1400, {}}, {"S4", 1900, {}}};
    for (Channel& c : channels)
        c.file = tone(QStringLiteral("%1.wav").arg(QLatin1String(c.name)), c.frequency, kToneMs);
    constexpr int kPlays = 50;
    ASSERT_TRUE(server_->startRecording());
    for (int i = 0; i < kPlays; ++i) {
        for (const Channel& c : channels)
            player.play(channelNamed(QLatin1String(c.name)), c.file, Wait::No);
        QTest::qWait(kToneMs + 120);
    }
    const std::vector<int16_t> recording = server_->stopRecording();
    for (const Channel& c : channels) {
        const std::vector<int> onsets = toneOnsets(recording, c.frequency);
        QStringList at;
        for (int ms : onsets) at << QString::number(ms);
        EXPECT_EQ(int(onsets.size()), kPlays)
            << c.name << ", heard at (ms): " << at.join(QLatin1Char(' ')).toStdString()
            << "; plays given up as stalled: "
            << commands.stalls(QStringLiteral("386") + QLatin1String(c.name)) << ", replayed: "
            << commands.replaysAfterStall(QStringLiteral("386") + QLatin1String(c.name));
    }
}

// The sound server stops answering in the middle of a waited sound (as a
// hung server or a stalled device does): the wait ends within the sound's
// length and a margin; once the server is back the sound is played once more,
// whole, without another press, and the next play sounds.
TEST_F(PulsePlayback, AStalledWaitedSoundEndsInTimeIsPlayedOnceMoreAndTheNextPlaySounds) {
    constexpr int kLongMs = 600;
    const QString file = tone(QStringLiteral("announce.wav"), 1400, kLongMs);
    player.play(SoundChannel::Stepping, file, Wait::Yes);  // loaded once before
    const pid_t pid = pid_t(server_->pid());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(server_->startRecording());
    QTimer::singleShot(100, [pid] { kill(pid, SIGSTOP); });
    QElapsedTimer t;
    t.start();
    player.play(SoundChannel::Stepping, file, Wait::Yes);
    const qint64 held = t.elapsed();
    kill(pid, SIGCONT);
    EXPECT_LE(held, kLongMs + 500) << "a waited sound held the operator past its length";
    EXPECT_EQ(commands.stalls(QStringLiteral("386S2")), 1);
    // The 100 ms heard before the stop, and the sound once more.
    QTest::qWait(kLongMs + 1500);
    const int heard = toneMs(server_->stopRecording(), 1400);
    EXPECT_EQ(commands.replaysAfterStall(QStringLiteral("386S2")), 1);
    EXPECT_EQ(commands.stalls(QStringLiteral("386S2")), 1) << "the sound played once more ran";
    EXPECT_GE(heard, kLongMs + 50) << "milliseconds of the stalled sound heard";

    ASSERT_TRUE(server_->startRecording());
    t.restart();
    player.play(SoundChannel::Stepping, file, Wait::Yes);
    const qint64 next = t.elapsed();
    EXPECT_GE(next, kLongMs - 50);
    EXPECT_LE(next, kLongMs + 500);
    const std::vector<int16_t> after = server_->stopRecording();
    EXPECT_EQ(toneOnsets(after, 1400).size(), 1u) << "the next play is heard";
}

}  // namespace
