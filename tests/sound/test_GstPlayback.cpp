// The interpreter on real GStreamer, with the real-time null sink: no sound
// card is needed, yet sounds take their real length.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "RecordingCommandSink.h"
#include "sound/DecodedSound.h"
#include "sound/DemoSounds.h"
#include "sound/GstFramework.h"
#include "sound/GstMediaCommands.h"
#include "sound/SoundChannels.h"
#include "sound/SoundFileWriter.h"
#include "support/BlockingSink.h"
#include "support/ChannelNames.h"
#include "support/ResidentMemory.h"
#include "support/Sanitized.h"
#include "support/TestServices.h"
#include "support/WaitMargin.h"

// The leak check at exit reads every thread's dynamic TLS; after the picture and
// film decoders have run on pipelines torn down on threads of their own, its
// tracer crashes on that TLS (a fault of the checker, not a leak). The test that
// loads them turns the exit check off for its own process; ASan still checks
// every access while it runs.
static bool leakCheckOffAtExit = false;
#ifdef MILNEA_TEST_SANITIZED
extern "C" int __lsan_is_turned_off() { return leakCheckOffAtExit ? 1 : 0; }
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif

namespace {

constexpr int kRate = DemoSounds::kSampleRate;

class GstPlayback : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!GstMediaCommands::frameworkAvailable()) GTEST_SKIP() << "no GStreamer playbin";
    }

    void SetUp() override {
        if (!GstMediaCommands::frameworkAvailable()) GTEST_SKIP() << "no GStreamer playbin";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { player.closeAllChannels(); }

    QString wav(const QString& name, int milliseconds, double frequency = 880) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SoundFileWriter::writeFile(
            path, SoundFileWriter::wav(DemoSounds::sine(frequency, milliseconds), kRate)));
        return path;
    }

    QString bytes(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SoundFileWriter::writeFile(path, content));
        return path;
    }

    // An MP3 encoded at test time by GStreamer's LAME encoder; empty when it is missing.
    QString mp3(const QString& name, int milliseconds) {
        const int buffers = milliseconds / 10;  // 441 samples of 44.1 kHz per buffer
        return encoded(name, QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=441 ! "
                                            "audio/x-raw,rate=44100 ! audioconvert ! lamemp3enc")
                                 .arg(buffers));
    }

    // A second of silent motion picture (no sound track); empty without the encoders.
    QString video(const QString& name) {
        return encoded(name, QStringLiteral("videotestsrc num-buffers=10 ! "
                                            "video/x-raw,width=64,height=48,framerate=10/1 ! "
                                            "jpegenc ! avimux"));
    }

    // The output of a GStreamer pipeline description, written to the named file.
    QString encoded(const QString& name, const QString& source) {
        const QString path = dir.filePath(name);
        const QString description =
            source + QStringLiteral(" ! filesink location=\"%1\"").arg(path);
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        if (!pipeline) {
            g_clear_error(&error);
            return QString();
        }
        g_clear_error(&error);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* done = gst_bus_timed_pop_filtered(
            bus, 5 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool ok = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
        if (done) gst_message_unref(done);
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return ok ? path : QString();
    }

    // A picture in the given format, made by Qt.
    QString picture(const QString& name, const char* format) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray content;
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes(name, content);
    }

    QString midi(const QString& name) {
        // Two quarter notes at 240 beats a minute: half a second.
        const std::vector<SoundFileWriter::MidiNote> notes = {{0, 96, 72, 100}, {96, 96, 76, 100}};
        return bytes(name, SoundFileWriter::midi(notes, 96, 250000, 0));
    }

    qint64 timedPlay(const QString& file, const QString& channel, bool wait) {
        QElapsedTimer t;
        t.start();
        player.play(channelNamed(channel), file, waitIf(wait));
        return t.elapsed();
    }

    GstMediaCommands::ChannelStatus status(const char* alias) {
        return commands.status(QLatin1String(alias));
    }

    FakeServices fakes;
    QTemporaryDir dir;
    GstMediaCommands commands{GstMediaCommands::Output::Null};
    RecordingCommandSink sink{&commands};
    SoundChannels player{sink, fakes.app, fakes.waiter};
};

TEST_F(GstPlayback, AWaitedSoundBlocksForItsLengthWhileTimersRun) {
    const QString file = wav(QStringLiteral("half.wav"), 500);
    bool timerRan = false;
    QTimer::singleShot(100, [&] { timerRan = true; });
    const qint64 elapsed = timedPlay(file, QStringLiteral("S2"), true);
    EXPECT_GE(elapsed, 450);
    EXPECT_LT(elapsed, 1500);
    EXPECT_TRUE(timerRan) << "the nested loop keeps timers and painting going";
    EXPECT_FALSE(status("386S2").playing);
    EXPECT_TRUE(status("386S2").open) << "an ended sound stays open";
}

TEST_F(GstPlayback, AWaitedSoundEndsWhenItsChannelIsStoppedClosedOrReplayed) {
    const QString longer = wav(QStringLiteral("long.wav"), 2000);
    const QString shorter = wav(QStringLiteral("short.wav"), 400);
    const std::pair<const char*, std::function<void()>> interruptions[] = {
        {"stop", [&] { commands.sendCommand("stop 386S2"); }},
        {"close", [&] { commands.sendCommand("close 386S2"); }},
        {"replay", [&] { player.play(SoundChannel::Stepping, shorter, Wait::No); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        QTimer::singleShot(100, interrupt);
        const qint64 elapsed = timedPlay(longer, QStringLiteral("S2"), true);
        EXPECT_GE(elapsed, 90) << name;
        EXPECT_LT(elapsed, 600) << name;
    }
    EXPECT_TRUE(status("386S2").playing) << "the replayed sound plays on";
}

// Waited without blocking: the call returns at once, the event loop runs on,
// and the end is told once, at the sound's end or at what cuts it short.
TEST_F(GstPlayback, AnAwaitedSoundTellsItsEndOnceFromTheEventLoop) {
    const QString longer = wav(QStringLiteral("long.wav"), 1000);
    const QString shorter = wav(QStringLiteral("short.wav"), 400);
    QObject context;
    const auto awaited = [&](const QString& file, const std::function<void()>& interrupt) {
        int ends = 0;
        QElapsedTimer t;
        t.start();
        qint64 endedAt = -1;
        player.playThen(SoundChannel::Stepping, file, &context, [&] {
            ++ends;
            endedAt = t.elapsed();
        });
        EXPECT_LT(t.elapsed(), 600) << "the call waited for the sound";
        EXPECT_EQ(ends, 0);
        if (interrupt) QTimer::singleShot(100, interrupt);
        for (int i = 0; i < 300 && ends == 0; ++i) QTest::qWait(10);
        QTest::qWait(100);
        EXPECT_EQ(ends, 1);
        return endedAt;
    };
    const qint64 whole = awaited(longer, {});
    EXPECT_GE(whole, 950);
    EXPECT_LT(whole, 2000);
    const std::pair<const char*, std::function<void()>> interruptions[] = {
        {"stop", [&] { commands.sendCommand("stop 386S2"); }},
        {"close", [&] { commands.sendCommand("close 386S2"); }},
        {"replay", [&] { player.play(SoundChannel::Stepping, shorter, Wait::No); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        const qint64 cut = awaited(longer, interrupt);
        EXPECT_GE(cut, 90) << name;
        EXPECT_LT(cut, 800) << name;
    }
    // A file that plays nothing ends at once.
    int ends = 0;
    player.playThen(SoundChannel::Stepping, dir.filePath(QStringLiteral("missing.wav")), &context,
                    [&] { ++ends; });
    EXPECT_EQ(ends, 1);
}

TEST_F(GstPlayback, ASoundPlayedToItsEndPlaysWholeAgain) {
    const QString file = wav(QStringLiteral("click.wav"), 150);
    for (int round = 0; round < 3; ++round) {
        const qint64 elapsed = timedPlay(file, QStringLiteral("S1"), true);
        EXPECT_GE(elapsed, 130) << round;
        EXPECT_LT(elapsed, 600) << round;
    }
}

TEST_F(GstPlayback, AnUnwaitedSoundReturnsAtOnceAndPlaysOn) {
    const QString file = wav(QStringLiteral("half.wav"), 500);
    EXPECT_LT(timedPlay(file, QStringLiteral("S1"), false), 250);
    EXPECT_TRUE(status("386S1").playing);
    QTest::qWait(150);
    EXPECT_TRUE(status("386S1").playing);
    EXPECT_GT(status("386S1").positionMs, 50);
    EXPECT_GT(status("386S1").renderedBuffers, 0);
}

TEST_F(GstPlayback, PlayingAgainOnTheSameChannelRestartsTheSound) {
    const QString file = wav(QStringLiteral("key.wav"), 600);
    player.play(SoundChannel::Keys, file, Wait::No);
    QTest::qWait(250);
    const qint64 before = status("386S1").positionMs;
    EXPECT_GT(before, 150);
    player.play(SoundChannel::Keys, file, Wait::No);
    EXPECT_TRUE(status("386S1").playing);
    EXPECT_LT(status("386S1").positionMs, before - 100);
}

TEST_F(GstPlayback, SoundsOnTwoChannelsPlayTogether) {
    player.play(SoundChannel::Keys, wav(QStringLiteral("set.wav"), 500), Wait::No);
    player.play(SoundChannel::Stepping, wav(QStringLiteral("step.wav"), 500, 660), Wait::No);
    QTest::qWait(100);
    EXPECT_TRUE(status("386S1").playing);
    EXPECT_TRUE(status("386S2").playing);
    EXPECT_GT(status("386S1").positionMs, 30);
    EXPECT_GT(status("386S2").positionMs, 30);
}

TEST_F(GstPlayback, NamesOutsideCodePage932Play) {
    for (const char* name : {"café.wav", "チャイム🔔.wav"}) {
        const QString file = wav(QString::fromUtf8(name), 500);
        player.play(SoundChannel::Keys, file, Wait::No);
        EXPECT_TRUE(status("386S1").open) << name;
        EXPECT_TRUE(status("386S1").playing) << name;
    }
}

TEST_F(GstPlayback, ClosingSilencesTheChannelAndIsHarmlessTwice) {
    player.play(SoundChannel::Keys, wav(QStringLiteral("a.wav"), 500), Wait::No);
    EXPECT_EQ(commands.sendCommand("close 386S1"), 0);
    EXPECT_FALSE(status("386S1").open);
    EXPECT_FALSE(status("386S1").playing);
    EXPECT_EQ(commands.sendCommand("close 386S1"), 0);
    EXPECT_EQ(commands.sendCommand("close 386S4"), 0);
    EXPECT_NE(commands.sendCommand("play 386S1 from 0"), 0);
    EXPECT_NE(commands.sendCommand("stop 386S4"), 0);
}

TEST_F(GstPlayback, OpeningAnOpenAliasIsRefused) {
    const QString open =
        "open \"" + wav(QStringLiteral("a.wav"), 100) + "\" type waveaudio alias 386S1 wait";
    EXPECT_EQ(commands.sendCommand(open), 0);
    EXPECT_NE(commands.sendCommand(open), 0);
}

struct BadFile {
    const char* name;
    QByteArray content;
};

TEST_F(GstPlayback, AFileThatDoesNotDecodeFailsTheOpenAndIsNotPlayed) {
    QByteArray riffGarbage("RIFF\x24\x00\x00\x00WAVEjunk", 16);
    riffGarbage += QByteArray(64, '\x5A');
    QByteArray noise;
    for (int i = 0; i < 4096; ++i) noise += char((i * 7919) % 251);
    QByteArray zeroDivision = SoundFileWriter::midi({{0, 96, 60, 100}}, 96, 500000, 0);
    zeroDivision[12] = zeroDivision[13] = '\0';
    const BadFile cases[] = {
        {"broken.wav", riffGarbage},
        {"noise.wav", noise},
        {"noise.mp3", noise},
        {"noise.mid", noise},
        {"truncated.mid", QByteArray("MThd\x00\x00\x00\x06\x00", 9)},
        // No time base: the tune would never end, nor a waited play of it.
        {"no division.mid", zeroDivision},
        {"no division.mp3", zeroDivision},
        {"empty.wav", QByteArray()},
        // A tune named as wave audio: the wave device plays only wave files.
        {"tune.wav", SoundFileWriter::midi({{0, 96, 60, 100}}, 96, 500000, 0)},
    };
    for (const BadFile& c : cases) {
        sink.raw.clear();
        sink.answers.clear();
        player.play(SoundChannel::Announcement, bytes(QLatin1String(c.name), c.content), Wait::No);
        ASSERT_EQ(sink.commands().size(), 2) << c.name;
        EXPECT_NE(sink.answers[1], 0) << c.name;
        EXPECT_FALSE(status("386S3").open) << c.name;
    }
}

TEST_F(GstPlayback, Mp3AndMidiFilesPlayToTheirEndWhenWaited) {
    struct Case {
        const char* kind;
        QString file;  // empty when the machine cannot make it
        const char* channel;
        const char* alias;
        qint64 minMs, maxMs;
    };
    const Case cases[] = {
        {"MP3", mp3(QStringLiteral("announce.mp3"), 300), "S3", "386S3", 250, 2000},
        {"MIDI", midi(QStringLiteral("tune.mid")), "S2", "386S2", 400, 3000},
    };
    QStringList missing;
    for (const Case& c : cases) {
        if (c.file.isEmpty()) {
            missing << c.kind;
            continue;
        }
        sink.answers.clear();
        const qint64 elapsed = timedPlay(c.file, QLatin1String(c.channel), true);
        ASSERT_EQ(sink.answers.size(), 3u) << c.kind;
        EXPECT_EQ(sink.answers[1], 0) << c.kind << " open";
        EXPECT_GE(elapsed, c.minMs) << c.kind;
        EXPECT_LT(elapsed, c.maxMs) << c.kind;
        EXPECT_GT(status(c.alias).renderedBuffers, 0) << c.kind;
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "no encoder to make: " << missing.join(", ").toStdString();
}

TEST_F(GstPlayback, ANameWithQuotesAndCommandWordsOpensThatFileOnItsChannel) {
    const QString file = wav(QStringLiteral("x\" type waveaudio alias 386S2 wait\" a.wav"), 300);
    player.play(SoundChannel::Keys, file, Wait::No);
    EXPECT_TRUE(status("386S1").playing);
    EXPECT_FALSE(status("386S2").open);
}

// Whether or not the channel still holds the file from the play before.
TEST_F(GstPlayback, AFileChangedOnDiskIsReadAfresh) {
    for (const bool closedBetween : {false, true}) {
        const QString file = wav(QStringLiteral("chime.wav"), 600);
        player.play(SoundChannel::Stepping, file, Wait::No);
        if (closedBetween) player.closeAllChannels();
        wav(QStringLiteral("chime.wav"), 200);
        const qint64 elapsed = timedPlay(file, QStringLiteral("S2"), true);
        EXPECT_GE(elapsed, 150) << closedBetween;
        EXPECT_LT(elapsed, 450) << closedBetween;
    }
}

// Removed while its channel still holds it: the play finds a missing file,
// sends nothing and leaves the sound before playing on.
TEST_F(GstPlayback, AFileRemovedBetweenPlaysIsMissing) {
    const QString file = wav(QStringLiteral("chime.wav"), 800);
    player.play(SoundChannel::Stepping, file, Wait::No);
    QTest::qWait(250);
    ASSERT_TRUE(QFile::remove(file));
    sink.raw.clear();
    player.play(SoundChannel::Stepping, file, Wait::No);
    EXPECT_TRUE(sink.commands().isEmpty()) << sink.commands().join('|').toStdString();
    EXPECT_GT(status("386S2").positionMs, 150) << "the sound before was started again";
}

TEST_F(GstPlayback, SoundsTakingTurnsOnOneChannelEachPlayTheirOwnFile) {
    const QString a = wav(QStringLiteral("a.wav"), 100);
    const QString b = wav(QStringLiteral("b.wav"), 300);
    const QString c = wav(QStringLiteral("c.wav"), 600);
    const std::pair<QString, qint64> turns[] = {{a, 100}, {b, 300}, {a, 100}, {c, 600},
                                                {b, 300}, {c, 600}, {a, 100}};
    for (const auto& [file, length] : turns) {
        player.play(SoundChannel::Keys, file, Wait::No);
        EXPECT_TRUE(status("386S1").playing) << length;
        EXPECT_NEAR(double(status("386S1").durationMs), double(length), 5) << length;
    }
}

TEST_F(GstPlayback, AnEmptyWaveEndsAWaitedPlayAtOnce) {
    const QString file = bytes(QStringLiteral("silent.wav"), SoundFileWriter::wav({}, kRate));
    const qint64 elapsed = timedPlay(file, QStringLiteral("S2"), true);
    ASSERT_EQ(sink.answers.size(), 3u);
    EXPECT_LT(elapsed, 1000);
}

// Files a user may point the options at: each plays what it holds, or nothing,
// and a waited play never outlasts the sound that is there.
TEST_F(GstPlayback, OddFilesPlayWhatTheyHoldOrNothingAndNeverHang) {
    if (kSanitizedHeap) leakCheckOffAtExit = true;
    const QByteArray second = SoundFileWriter::wav(DemoSounds::sine(880, 1000), kRate);
    const QByteArray tenth = second.left(44 + 2 * kRate / 10);  // header still says 1 s
    QString deep;
    for (int level = 0; level < 16; ++level) deep += QString(60, QChar(0x6848)) + QLatin1Char('/');
    struct Odd {
        QString name;  // "/" makes folders
        QByteArray content;
        bool opens;
        qint64 maxMs;
    };
    std::vector<Odd> cases = {
        {QStringLiteral("cut.wav"), tenth, true, 600},
        {QStringLiteral("header only.wav"), second.left(44), true, 600},
        {QStringLiteral("cut header.wav"), second.left(20), false, 300},
        {QStringLiteral("text.mp3"), QByteArray("not a sound at all\n"), false, 300},
        {QStringLiteral("text.mid"), QByteArray("not a sound at all\n"), false, 300},
        {QStringLiteral("picture.wav"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x'),
         false, 300},
        {QStringLiteral("案内放送～次は停車します.wav"), tenth, true, 600},
        // Both kanji end in the byte of "\" in code page 932.
        {QStringLiteral("ソ表/ソ表.WAV"), tenth, true, 600},
        {QStringLiteral("50% off #1 ? [a].wav"), tenth, true, 600},
        {QString(200, QLatin1Char('a')) + QStringLiteral(".wav"), tenth, true, 600},
        {deep + QStringLiteral("奥.wav"), tenth, true, 600},
    };
    const QString encoded = mp3(QStringLiteral("whole.mp3"), 400);
    if (!encoded.isEmpty()) {
        QFile whole(encoded);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        cases.push_back({QStringLiteral("cut.mp3"), bytes.left(bytes.size() / 2), true, 600});
        cases.push_back({QStringLiteral("stub.mp3"), bytes.left(100), false, 300});
    }
    // Pictures and motion pictures decode, but hold no sound: the open fails.
    QFile picturePng(picture(QStringLiteral("picture.png"), "PNG"));
    QFile pictureJpeg(picture(QStringLiteral("picture.jpg"), "JPEG"));
    ASSERT_TRUE(picturePng.open(QIODevice::ReadOnly) && pictureJpeg.open(QIODevice::ReadOnly));
    cases.push_back({QStringLiteral("picture.mp3"), picturePng.readAll(), false, 300});
    cases.push_back({QStringLiteral("photo.mp3"), pictureJpeg.readAll(), false, 300});
    if (const QString film = video(QStringLiteral("film.avi")); !film.isEmpty()) {
        QFile f(film);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        cases.push_back({QStringLiteral("film.mp3"), f.readAll(), false, 300});
    }
    for (const Odd& c : cases) {
        const std::string label = c.name.right(40).toStdString();
        const qsizetype slash = c.name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(c.name.left(slash))) << label;
        }
        const QString file = bytes(c.name, c.content);
        sink.raw.clear();
        sink.answers.clear();
        const qint64 elapsed = timedPlay(file, QStringLiteral("S3"), true);
        ASSERT_EQ(sink.answers.size(), c.opens ? 3u : 2u) << label;
        EXPECT_EQ(sink.answers[1] == 0, c.opens) << label;
        EXPECT_EQ(status("386S3").open, c.opens) << label;
        EXPECT_LT(elapsed, c.maxMs) << label;
    }
}

// A waited play ends early only when the sound's clock stands still, so every
// kind must report a moving position while it plays.
TEST_F(GstPlayback, EveryKindReportsItsTimeWhilePlaying) {
    std::vector<QString> files = {wav(QStringLiteral("a.wav"), 600), midi(QStringLiteral("a.mid"))};
    if (const QString m = mp3(QStringLiteral("a.mp3"), 600); !m.isEmpty()) files.push_back(m);
    for (const QString& file : files) {
        player.play(SoundChannel::Stepping, file, Wait::No);
        QTest::qWait(250);
        EXPECT_TRUE(status("386S2").playing) << file.toStdString();
        EXPECT_GT(status("386S2").positionMs, 100) << file.toStdString();
    }
}

// A wave file of a second's silence in the given sample format.
QByteArray waveOfOneSecond(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const auto put = [](QByteArray& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(char(v >> (8 * i) & 0xff));
    };
    const uint32_t blockAlign = channels * bits / 8;
    const uint32_t dataBytes = rate * blockAlign;
    QByteArray out("RIFF");
    put(out, 4 + 8 + 16 + 8 + dataBytes, 4);
    out.append("WAVEfmt ");
    put(out, 16, 4);
    put(out, formatTag, 2);
    put(out, channels, 2);
    put(out, rate, 4);
    put(out, rate * blockAlign, 4);
    put(out, blockAlign, 2);
    put(out, bits, 2);
    out.append("data");
    put(out, dataBytes, 4);
    // Silence: the middle value for 8-bit samples and A-law's zero, else zero.
    const char quiet = formatTag == 6 ? char(0xd5) : bits == 8 ? char(0x80) : char(0);
    out.append(QByteArray(qsizetype(dataBytes), quiet));
    return out;
}

// Plain samples take the short way to memory (no type finding), compressed
// ones the long way: each kind ends up a second long at the outputs' rate.
TEST_F(GstPlayback, WaveFilesOfEveryKindDecodeToTheirLength) {
    const struct {
        const char* name;
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
    } cases[] = {
        {"16-bit mono 22 kHz", 1, 1, 22050, 16},   {"8-bit stereo 11 kHz", 1, 2, 11025, 8},
        {"24-bit stereo 48 kHz", 1, 2, 48000, 24}, {"float mono 44.1 kHz", 3, 1, 44100, 32},
        {"A-law mono 8 kHz", 6, 1, 8000, 8},
    };
    for (const auto& c : cases) {
        const QString file =
            bytes(QStringLiteral("kind.wav"), waveOfOneSecond(c.tag, c.channels, c.rate, c.bits));
        const std::shared_ptr<DecodedSound> sound = DecodedSound::start(file);
        ASSERT_TRUE(sound) << c.name;
        EXPECT_EQ(sound->await(DecodedSound::kRate * 2, 5000), DecodedSound::State::Complete)
            << c.name;
        EXPECT_NEAR(double(sound->frames()), DecodedSound::kRate, DecodedSound::kRate / 100.0)
            << c.name;
    }
}

// The registry holds what the program builds (decoders, outputs, recordings)
// and what the tests build their files with, and not the plug-ins it never uses.
TEST_F(GstPlayback, TheRegistryHoldsThePlugInsThatAreUsedOnly) {
    ASSERT_TRUE(GstFramework::start());
    for (const char* used :
         {"playbin",       "decodebin",      "filesrc",        "wavparse",      "audioconvert",
          "audioresample", "appsrc",         "appsink",        "fakesink",      "pulsesink",
          "alsasink",      "mpegaudioparse", "mpg123audiodec", "oggdemux",      "vorbisdec",
          "midiparse",     "fluiddec",       "qtdemux",        "matroskademux", "avidemux",
          "videoconvert",  "queue",          "filesink",       "x264enc",       "voaacenc",
          "mp4mux",        "vp8enc",         "opusenc",        "webmmux",       "lamemp3enc",
          "jpegenc",       "avimux",         "audiotestsrc",   "videotestsrc"}) {
        GstElementFactory* f = gst_element_factory_find(used);
        EXPECT_TRUE(f) << used;
        if (f) gst_object_unref(f);
    }
    for (const char* unused : {"rtpbin", "equalizer-10bands", "v4l2src", "souphttpsrc"}) {
        GstElementFactory* f = gst_element_factory_find(unused);
        EXPECT_FALSE(f) << unused;
        if (f) gst_object_unref(f);
    }
}

TEST_F(GstPlayback, FindsTheFileByItsWindowsStyleName) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sounds")));
    wav(QStringLiteral("Sounds/Key.WAV"), 300);
    const QString typed = dir.path() + QStringLiteral("\\sounds\\key.wav");
    player.play(SoundChannel::Keys, typed, Wait::No);
    ASSERT_EQ(sink.answers.size(), 4u);
    EXPECT_EQ(sink.answers[1], 0);
    EXPECT_TRUE(status("386S1").playing);
}

// A long ride: every step a key click and a stepping sound, each reopened and
// played, keeps nothing. The player talks to the channels directly: the
// fixture's recording sink keeps the text of every command (about 1 KB a step).
// Sanitized, a short ride for the leak check at exit; its heap keeps freed
// memory a while, so resident memory tells nothing there.
TEST_F(GstPlayback, TenThousandStepsWithSoundsKeepMemoryFlat) {
    const QString key = wav(QStringLiteral("key.wav"), 5);
    const QString step = wav(QStringLiteral("step.wav"), 5, 660);
    SoundChannels ride{commands, fakes.app, fakes.waiter};
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ride.play(SoundChannel::Keys, key, Wait::No);
            ride.play(SoundChannel::Stepping, step, Wait::No);
            if (i % 50 == 0) QCoreApplication::processEvents();
        }
        QTest::qWait(50);
    };
    steps(kSanitizedHeap ? 50 : 500);  // caches, pools and thread stacks filled first
    const long before = ownResidentKb();
    ASSERT_GT(before, 0);
    steps(kSanitizedHeap ? 300 : 10000);
    EXPECT_GT(status("386S1").renderedBuffers, 0) << "the key clicks were heard";
    EXPECT_GT(status("386S2").renderedBuffers, 0) << "the stepping sounds were heard";
    if (!kSanitizedHeap) {
        EXPECT_LT(ownResidentKb() - before, 2048) << "kilobytes grown in 10 000 steps";
    }
}

// A port on 127.0.0.1 that takes connections and never answers; counts them.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(fd_, 64) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        for (int c : clients_) ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    int connections() {
        for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0;) clients_.push_back(c);
        return int(clients_.size());
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

// Sounds are local files: a playlist, a stream description or a list of
// addresses named as a sound plays nothing, fetches nothing, and never keeps
// the operator waiting.
TEST_F(GstPlayback, APlaylistNamedAsASoundFetchesNothingAndReturnsAtOnce) {
    SilentServer server;
    ASSERT_GT(server.port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    const QString secret = bytes(QStringLiteral("secret.txt"), "not for the sound player\n");
    const std::pair<const char*, QString> cases[] = {
        {"hls.mp3", QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n"
                                   "#EXTINF:10.0,\n%1a.ts\n#EXTINF:10.0,\nfile://%2\n"
                                   "#EXT-X-ENDLIST\n")
                        .arg(url, secret)},
        {"variants.mp3",
         QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000\n%1v.m3u8\n").arg(url)},
        {"dash.mp3", QStringLiteral("<?xml version=\"1.0\"?>\n<MPD "
                                    "xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
                                    "mediaPresentationDuration=\"PT10S\" minBufferTime=\"PT1S\" "
                                    "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">"
                                    "<BaseURL>%1</BaseURL><Period><AdaptationSet "
                                    "mimeType=\"audio/mp4\"><Representation id=\"a\" "
                                    "bandwidth=\"64000\"><BaseURL>a.mp4</BaseURL>"
                                    "</Representation></AdaptationSet></Period></MPD>\n")
                         .arg(url)},
        {"session.mp3", QStringLiteral("v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\n"
                                       "t=0 0\nm=audio %1 RTP/AVP 0\n")
                            .arg(server.port())},
    };
    for (const auto& [name, content] : cases) {
        const QString file = bytes(QLatin1String(name), content.toUtf8());
        for (const bool wait : {false, true}) {
            sink.answers.clear();
            const qint64 elapsed = timedPlay(file, QStringLiteral("S3"), wait);
            EXPECT_LT(elapsed, 1000) << name;
            ASSERT_GE(sink.answers.size(), 2u) << name;
            EXPECT_NE(sink.answers[1], 0) << name << ": the open fails";
        }
    }
    QTest::qWait(500);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(GstPlayback, TheDemoSoundsPlay) {
    for (const DemoSounds::File& f : DemoSounds::files()) {
        sink.answers.clear();
        sink.raw.clear();
        player.play(SoundChannel::Keys, bytes(f.name, f.bytes), Wait::No);
        ASSERT_EQ(sink.answers.size(), 4u) << f.name.toStdString();
        EXPECT_EQ(sink.answers[1], 0) << f.name.toStdString();
        EXPECT_TRUE(status("386S1").playing) << f.name.toStdString();
    }
}

// A sound device that hangs while it renders (the sink blocks in its render).
class StalledSink : public GstPlayback {
  protected:
    void SetUp() override {
        GstPlayback::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(BlockingSink::registerFactory());
    }
    void TearDown() override {
        BlockingSink::release();
        player.closeAllChannels();
    }
    // Waits (running events) until the sink is caught in a render.
    static bool sinkBlocked() {
        for (int i = 0; i < 100 && BlockingSink::state().waiting == 0; ++i) QTest::qWait(10);
        return BlockingSink::state().waiting > 0;
    }
    static int endsOfStream() {
        std::lock_guard lock(BlockingSink::state().mutex);
        return BlockingSink::state().endsOfStream;
    }

    // A sound played once to its end, then the sink made to hang.
    QString loadedThenBlocked(SoundChannel channel, const QString& name, int milliseconds) {
        const QString file = wav(name, milliseconds);
        blockingPlayer.play(channel, file, Wait::Yes);
        BlockingSink::block();
        return file;
    }

    GstMediaCommands blockingCommands{QString::fromLatin1(BlockingSink::kFactory)};
    SoundChannels blockingPlayer{blockingCommands, fakes.app, fakes.waiter};
};

// The next press while the sink hangs: the GUI thread gives the hung
// pipeline up after a bounded wait and plays on a new one.
TEST_F(StalledSink, TheNextPressDoesNotWaitForAHungSink) {
    const QString file = loadedThenBlocked(SoundChannel::Keys, QStringLiteral("key.wav"), 400);
    blockingPlayer.play(SoundChannel::Keys, file, Wait::No);
    ASSERT_TRUE(sinkBlocked());
    QElapsedTimer t;
    t.start();
    blockingPlayer.play(SoundChannel::Keys, file, Wait::No);
    EXPECT_LT(t.elapsed(), 700) << "the press waited on the hung sink";
    EXPECT_TRUE(blockingCommands.status(QStringLiteral("386S1")).open);
}

// A waited sound whose sink hangs holds the operator no longer than its
// length and the margin; once the sink renders again the sound is played once
// more, to its end, on a new pipeline, without another press.
TEST_F(StalledSink, AStalledWaitedSoundEndsInTimeAndIsPlayedOnceMore) {
    constexpr int kLengthMs = 400;
    const QString file =
        loadedThenBlocked(SoundChannel::Stepping, QStringLiteral("step.wav"), kLengthMs);
    QElapsedTimer t;
    t.start();
    blockingPlayer.play(SoundChannel::Stepping, file, Wait::Yes);
    const qint64 held = t.elapsed();
    EXPECT_GE(held, kLengthMs);
    EXPECT_LE(held, kLengthMs + kWaitHeldMarginMs)
        << "a waited sound held the operator past its length";
    EXPECT_EQ(blockingCommands.stalls(QStringLiteral("386S2")), 1);
    BlockingSink::release();
    const auto replays = [&] {
        return blockingCommands.replaysAfterStall(QStringLiteral("386S2"));
    };
    for (int i = 0; i < 300 && replays() == 0; ++i) QTest::qWait(10);
    ASSERT_EQ(replays(), 1);
    const int endsAtReplay = endsOfStream();
    for (int i = 0; i < 300 && endsOfStream() == endsAtReplay; ++i) QTest::qWait(10);
    EXPECT_EQ(endsOfStream() - endsAtReplay, 1) << "the stalled sound played once more to its end";
    EXPECT_EQ(blockingCommands.stalls(QStringLiteral("386S2")), 1);
}

// The same, awaited without blocking: the end is told within the length and
// the margin, and the event loop ran all the while.
TEST_F(StalledSink, AStalledAwaitedSoundTellsItsEndInTime) {
    constexpr int kLengthMs = 400;
    const QString file =
        loadedThenBlocked(SoundChannel::Stepping, QStringLiteral("step.wav"), kLengthMs);
    QObject context;
    QElapsedTimer t;
    t.start();
    qint64 endedAt = -1;
    blockingPlayer.playThen(SoundChannel::Stepping, file, &context, [&] { endedAt = t.elapsed(); });
    EXPECT_LT(t.elapsed(), kLengthMs) << "the call waited for the sound";
    for (int i = 0; i < 300 && endedAt < 0; ++i) QTest::qWait(10);
    EXPECT_GE(endedAt, kLengthMs);
    EXPECT_LE(endedAt, kLengthMs + kWaitHeldMarginMs)
        << "a waited sound held the operator past its length";
    EXPECT_EQ(blockingCommands.stalls(QStringLiteral("386S2")), 1);
}

}  // namespace
