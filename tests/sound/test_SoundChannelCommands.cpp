/*
 * Checks which commands SoundChannels sends and which pauses it asks for, without playing a sound:
 * a recording sink takes the commands and a fake waiter notes the pauses. Tests create a file
 * where they need one, call the player and compare the record in order of sending. A playable file
 * gives a close, an open and then a play; an unknown ending stops after the close, and a name
 * without an ordinary file sends nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RecordingCommandSink.h"
#include "sound/SoundChannels.h"
#include "support/ChannelNames.h"
#include "support/TestServices.h"

namespace {

// The command strings the player sends for each kind of file and call.
class SndApiCommands : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The file has to exist, as the player sends nothing for a missing one. The QFile closes on
    // leaving scope, so the content is written out before the player sees the path.
    QString file(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not looked at by the recording sink");
        return path;
    }

    FakeServices fakes;
    QTemporaryDir dir;
    RecordingCommandSink sink;
    // Declared last because it is built from the members above: they are constructed before it and
    // destroyed after it.
    SoundChannels player{sink, fakes.app, fakes.waiter};
};

struct PlayCase {
    const char* name;  // file created in the temporary folder
    const char* channel;
    bool wait;
    const char* typeClause;  // empty: nothing is opened
};

class SndApiPlay : public SndApiCommands, public ::testing::WithParamInterface<PlayCase> {};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name << " " << c.channel; }

TEST_P(SndApiPlay, SendsTheCommandsOfTheEnding) {
    const PlayCase& c = GetParam();
    const QString path = file(QString::fromUtf8(c.name));
    const QString alias = QStringLiteral("386") + QLatin1String(c.channel);
    player.play(channelNamed(QLatin1String(c.channel)), path, waitIf(c.wait));

    QStringList expected{QStringLiteral("close ") + alias};
    if (*c.typeClause) {
        // The clause brings its own spaces, so S1 ends in "type waveaudio alias 386S1 wait". One
        // arg call for all three values keeps a "%2" inside the path from being replaced.
        expected
            << QStringLiteral("open \"%1\"%2%3 wait").arg(path, QLatin1String(c.typeClause), alias);
        if (c.wait)
            expected << QStringLiteral("play %1 from 0 wait").arg(alias);
        else
            expected << QStringLiteral("stop ") + alias
                     << QStringLiteral("play %1 from 0").arg(alias);
    }
    EXPECT_EQ(sink.commands(), expected);
}

// Case does not matter in an ending. "a.midi" ends in "idi" and "a.wav.bak" in "bak", so for both
// just the close is expected.
const PlayCase kPlayCases[] = {
    {"key.wav", "S1", false, " type waveaudio alias "},
    {"key.wav", "S2", true, " type waveaudio alias "},
    {"sound.Wav", "S1", false, " type waveaudio alias "},
    {"announce.mp3", "S3", false, " type mpegvideo alias "},
    {"ANNOUNCE.MP3", "S3", true, " type mpegvideo alias "},
    {"tune.mid", "S2", false, " type sequencer alias "},
    {"tune.MiD", "S2", true, " type sequencer alias "},
    {"a.wma", "S1", false, ""},
    {"a.midi", "S1", true, ""},
    {"a.wav.bak", "S1", false, ""},
    {"chime", "S2", false, ""},
    // Only the last three characters count, dot or not.
    {"beepwav", "S1", false, " type waveaudio alias "},
};
INSTANTIATE_TEST_SUITE_P(Endings, SndApiPlay, ::testing::ValuesIn(kPlayCases));

TEST_F(SndApiCommands, SendsNothingWithoutAnOrdinaryFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.wav")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("link.wav"))));
    // Reading a pipe would block until something writes to it.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.wav"))).constData(), 0600),
              0);
    // Unlike an unknown ending, these names must not even close the channel. The link exists but
    // leads to a folder, so it is no ordinary file either.
    for (const QString& name :
         {QString(), dir.filePath(QStringLiteral("missing.wav")),
          dir.filePath(QStringLiteral("folder.wav")), dir.filePath(QStringLiteral("link.wav")),
          dir.filePath(QStringLiteral("pipe.wav")), QStringLiteral("/no/such/folder/a.wav")}) {
        player.play(SoundChannel::Keys, name, Wait::No);
        player.play(SoundChannel::Stepping, name, Wait::Yes, 100);
    }
    EXPECT_TRUE(sink.commands().isEmpty()) << sink.commands().join('|').toStdString();
    EXPECT_TRUE(fakes.waiter.waits.empty());
}

TEST_F(SndApiCommands, AFailedOpenPlaysNothing) {
    // A nonzero answer counts as a failed open: neither a stop, a play nor the pause of 300 may
    // follow, waited or not.
    sink.openAnswer = 7;
    const QString path = file(QStringLiteral("broken.wav"));
    for (const bool wait : {false, true}) {
        sink.raw.clear();
        player.play(SoundChannel::Stepping, path, waitIf(wait), 300);
        const QStringList sent = sink.commands();
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[0], QStringLiteral("close 386S2"));
        EXPECT_TRUE(sent[1].startsWith(QStringLiteral("open ")));
    }
    EXPECT_TRUE(fakes.waiter.waits.empty());
}

TEST_F(SndApiCommands, PausesOnlyAfterAWaitedPlay) {
    const QString path = file(QStringLiteral("step.wav"));
    player.play(SoundChannel::Stepping, path, Wait::Yes, 250);
    player.play(SoundChannel::Stepping, path, Wait::No, 250);
    player.play(SoundChannel::Stepping, path, Wait::Yes);
    // A negative pause is no pause rather than an endless sleep.
    player.play(SoundChannel::Stepping, path, Wait::Yes, -1);
    // Of the four calls just the first is waited with a positive pause, so a single 250 is
    // recorded.
    EXPECT_EQ(fakes.waiter.waits, std::vector<int>{250});
}

TEST_F(SndApiCommands, AliasesAreTheExecutablesName) {
    // The player already exists here, so the name must be read when a command is built, not kept
    // from construction. The .wma ending reduces the play to its close, the first "close boardS3"
    // below.
    fakes.app.name = QStringLiteral("board");
    player.play(SoundChannel::Announcement, file(QStringLiteral("a.wma")), Wait::No);
    player.closeAllChannels();
    EXPECT_EQ(sink.commands(), (QStringList{"close boardS3", "close boardS1", "close boardS2",
                                            "close boardS3", "close boardS4"}));
}

TEST_F(SndApiCommands, CloseAllSoundsClosesTheFourChannelsInOrder) {
    player.closeAllChannels();
    EXPECT_EQ(sink.commands(),
              (QStringList{"close 386S1", "close 386S2", "close 386S3", "close 386S4"}));
}

TEST_F(SndApiCommands, SendsEveryFileNameUnchanged) {
    // Names code page 932 holds and names it does not: none becomes "?".
    for (const QString& name : {QStringLiteral("案内～１.WAV"), QString::fromUtf8("café.wav"),
                                QString::fromUtf8("ベル🔔.mp3"), QString::fromUtf8("한글.mid")}) {
        sink.raw.clear();
        const QString path = file(name);
        player.play(SoundChannel::Announcement, path, Wait::No);
        // An unwaited play sends close, open, stop and play, which puts the open at index 1.
        ASSERT_EQ(sink.raw.size(), 4u) << name.toStdString();
        EXPECT_TRUE(sink.raw[1].startsWith(QStringLiteral("open \"") + path + u'"'))
            << sink.raw[1].toStdString();
        EXPECT_FALSE(sink.raw[1].contains(u'?'));
    }
}

TEST_F(SndApiCommands, FindsTheFileIgnoringCaseAndKeepsTheNameAsTyped) {
    // On a case-sensitive file system there is no key.wav, so a plain existence check would send
    // nothing.
    file(QStringLiteral("Key.WAV"));
    const QString typed = dir.path() + QStringLiteral("/key.wav");
    player.play(SoundChannel::Keys, typed, Wait::No);
    ASSERT_EQ(sink.commands().size(), 4);
    EXPECT_EQ(sink.commands()[1],
              QStringLiteral("open \"%1\" type waveaudio alias 386S1 wait").arg(typed));
}

}  // namespace
