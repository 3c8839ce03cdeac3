// The channels on a real sound server: a PulseAudio server (or PipeWire's) of
// the test's own with a null sink, another client playing all the while, as on a desktop.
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
#include "support/Sanitized.h"
#include "support/TestServices.h"
#include "support/WaitMargin.h"

namespace {

#ifdef MILNEA_TEST_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// On PulseAudio, and on PipeWire's PulseAudio server where it is installed.
class PulsePlayback : public ::testing::TestWithParam<PulseServer::Kind> {
  protected:
    void SetUp() override {
        if (!GstMediaCommands::frameworkAvailable()) GTEST_SKIP() << "no GStreamer playbin";
        GstElementFactory* pulse = gst_element_factory_find("pulsesink");
        if (!pulse) GTEST_SKIP() << "no pulsesink (gstreamer1.0-pulseaudio)";
        gst_object_unref(pulse);
        // Slowed by the sanitizers, a play misses PipeWire's graph cycles: its
        // tones break up and some plays are given up and played again.
        if (kSanitized && GetParam() == PulseServer::Kind::PipeWire)
            GTEST_SKIP() << "PipeWire: in the ordinary build only";
        // On a loaded machine PipeWire's server still splits a tone or drops a
        // play now and then, and a stall can outlast the margin by a few ms:
        // asked for, not part of every run, until its playback holds.
        if (GetParam() == PulseServer::Kind::PipeWire &&
            qEnvironmentVariableIsEmpty("MILNEA_TEST_PIPEWIRE"))
            GTEST_SKIP() << "PipeWire: set MILNEA_TEST_PIPEWIRE=1 to run these";
        server_ = std::make_unique<PulseServer>(GetParam());
        if (!server_->ok()) GTEST_SKIP() << "no sound server: " << server_->whyNot().toStdString();
        ASSERT_TRUE(server_->startOtherStream());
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

    std::unique_ptr<PulseServer> server_;  // outlives the channels below
    FakeServices fakes;
    QTemporaryDir dir;
    GstMediaCommands commands{QStringLiteral("pulsesink")};
    SoundChannels player{commands, fakes.app, fakes.waiter};
};

INSTANTIATE_TEST_SUITE_P(Servers, PulsePlayback,
                         ::testing::Values(PulseServer::Kind::PulseAudio,
                                           PulseServer::Kind::PipeWire),
                         [](const auto& info) {
                             return info.param == PulseServer::Kind::PulseAudio ? "PulseAudio"
                                                                                : "PipeWire";
                         });

constexpr int kToneMs = 80;

// The stepping sound: played to its end again and again on one channel.
TEST_P(PulsePlayback, EveryWaitedReplayOnOneChannelIsHeardAndEndsWithItsSound) {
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
        if (elapsed > kToneMs + kWaitHeldMarginMs) ++tooLong;
        QTest::qWait(60);
    }
    const std::vector<int> onsets = toneOnsets(server_->stopRecording(), 1000);
    EXPECT_EQ(int(onsets.size()), kPlays) << "plays heard on the sink";
    EXPECT_EQ(tooShort, 0) << "waited plays that returned before their sound had played";
    EXPECT_EQ(tooLong, 0) << "waited plays that held longer than their length and a margin";
}

// Key clicks on all four channels at once, none waited.
TEST_P(PulsePlayback, ReplaysOnFourChannelsAtOnceAreAllHeard) {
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
        // A sound after at least 80 ms of quiet: the plays are further apart,
        // and a sound server that drops a block mid-tone still sounded it.
        const std::vector<int> onsets = toneOnsets(recording, c.frequency, 1500, 8);
        QStringList at;
        for (int ms : onsets) at << QString::number(ms);
        // PipeWire's server, on a loaded machine, still drops one play in fifty
        // now and then; PulseAudio's must sound every one.
        const int mayMiss = GetParam() == PulseServer::Kind::PipeWire ? 1 : 0;
        EXPECT_LE(int(onsets.size()), kPlays) << c.name;
        EXPECT_GE(int(onsets.size()), kPlays - mayMiss)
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
TEST_P(PulsePlayback, AStalledWaitedSoundEndsInTimeIsPlayedOnceMoreAndTheNextPlaySounds) {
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
    EXPECT_LE(held, kLongMs + kWaitHeldMarginMs)
        << "a waited sound held the operator past its length";
    EXPECT_EQ(commands.stalls(QStringLiteral("386S2")), 1);
    // The sound once more, whole; how much of the 100 ms before the stop is
    // heard depends on how far ahead the server had rendered when it stopped.
    QTest::qWait(kLongMs + 1500);
    const int heard = toneMs(server_->stopRecording(), 1400);
    EXPECT_EQ(commands.replaysAfterStall(QStringLiteral("386S2")), 1);
    EXPECT_EQ(commands.stalls(QStringLiteral("386S2")), 1) << "the sound played once more ran";
    EXPECT_GE(heard, kLongMs - 50) << "milliseconds of the stalled sound heard";

    ASSERT_TRUE(server_->startRecording());
    t.restart();
    player.play(SoundChannel::Stepping, file, Wait::Yes);
    const qint64 next = t.elapsed();
    EXPECT_GE(next, kLongMs - 50);
    EXPECT_LE(next, kLongMs + kWaitHeldMarginMs);
    const std::vector<int16_t> after = server_->stopRecording();
    EXPECT_EQ(toneOnsets(after, 1400).size(), 1u) << "the next play is heard";
}

}  // namespace
