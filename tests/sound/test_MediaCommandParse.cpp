/*
 * Checks parseMediaCommand against two tables of command strings: one it must split into verb,
 * alias, file, device type, start position and wait flag, and one it must refuse with a given
 * error code. Accepted rows go through two tests, a direct comparison with the expected parts and
 * a round trip through toText and back. Refused rows must yield no command as well as the right
 * code. A new case is usually just a new row in the matching table.
 */
#include <gtest/gtest.h>

#include "sound/MediaCommand.h"
#include "sound/MediaCommandSink.h"

namespace {

using Verb = MediaCommand::Verb;
using Type = MediaCommand::DeviceType;

// One row of the accepted table. The file and type are compared for open only, so rows for the
// other verbs fill them with "" and WaveAudio, which says nothing about what the parser returns
// there.
struct Accepted {
    const char* text;
    Verb verb;
    const char* alias;
    const char* file;
    Type type;
    // Empty means the text has no "from" part, which differs from an explicit 0: "play 386S1"
    // expects nullopt, "play 386S1 from 0" expects 0.
    std::optional<qint64> fromMs;
    bool wait;
};

class AcceptedCommand : public ::testing::TestWithParam<Accepted> {};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.text; }

TEST_P(AcceptedCommand, ParsesIntoItsParts) {
    const Accepted& c = GetParam();
    const MediaCommandParse parsed = parseMediaCommand(QString::fromUtf8(c.text));
    // ASSERT rather than EXPECT, because the next line dereferences the command and the test must
    // end here if there is none.
    ASSERT_TRUE(parsed.command) << c.text << " error " << parsed.error;
    const MediaCommand& m = *parsed.command;
    EXPECT_EQ(m.verb, c.verb);
    EXPECT_EQ(m.alias, QString::fromUtf8(c.alias));
    EXPECT_EQ(m.wait, c.wait);
    EXPECT_EQ(m.fromMs, c.fromMs);
    if (c.verb == Verb::Open) {
        EXPECT_EQ(m.file, QString::fromUtf8(c.file));
        EXPECT_EQ(m.deviceType, c.type);
    }
}

// Beyond plain forms, the rows fix that keywords match in any case, that type, alias and wait may
// come in another order, and that extra spaces are ignored. A doubled quote inside a name stays as
// two characters: the name in the q row is expected as q"".wav.
const Accepted kAccepted[] = {
    {"open \"/home/op/sounds/key.wav\" type waveaudio alias 386S1 wait", Verb::Open, "386S1",
     "/home/op/sounds/key.wav", Type::WaveAudio, std::nullopt, true},
    {"open \"C:\\音\\案内 1.mp3\" type mpegvideo alias 386S3 wait", Verb::Open, "386S3",
     "C:\\音\\案内 1.mp3", Type::MpegVideo, std::nullopt, true},
    {"OPEN \"a.mid\" TYPE Sequencer ALIAS x", Verb::Open, "x", "a.mid", Type::Sequencer,
     std::nullopt, false},
    {"open \"a.wav\" alias 386S1 wait type waveaudio", Verb::Open, "386S1", "a.wav",
     Type::WaveAudio, std::nullopt, true},
    // A name holding quotes and command words stays one name; the alias is the last one.
    {"open \"a\" type waveaudio alias 386S2 wait\" type waveaudio alias 386S1 wait", Verb::Open,
     "386S1", "a\" type waveaudio alias 386S2 wait", Type::WaveAudio, std::nullopt, true},
    {"open \"q\"\".wav\" type waveaudio alias 386S1", Verb::Open, "386S1", "q\"\".wav",
     Type::WaveAudio, std::nullopt, false},
    {"play 386S1 from 0 wait", Verb::Play, "386S1", "", Type::WaveAudio, 0, true},
    {"play 386S1 from 0", Verb::Play, "386S1", "", Type::WaveAudio, 0, false},
    {"play 386S4 from 1500", Verb::Play, "386S4", "", Type::WaveAudio, 1500, false},
    {"play 386S1", Verb::Play, "386S1", "", Type::WaveAudio, std::nullopt, false},
    {"stop 386S1", Verb::Stop, "386S1", "", Type::WaveAudio, std::nullopt, false},
    {"close 386S2", Verb::Close, "386S2", "", Type::WaveAudio, std::nullopt, false},
    {"  close   386S3  ", Verb::Close, "386S3", "", Type::WaveAudio, std::nullopt, false},
};
// Runs each row through every TEST_P of the fixture, including the one defined below, so 13 rows
// give 26 tests.
INSTANTIATE_TEST_SUITE_P(Commands, AcceptedCommand, ::testing::ValuesIn(kAccepted));

// Written as text, a command reads back as itself (the log of the sound
// player's commands is that text).
TEST_P(AcceptedCommand, ReadsBackFromItsText) {
    const MediaCommand m = *parseMediaCommand(QString::fromUtf8(GetParam().text)).command;
    // The two parses are compared, not the two strings, so toText is free to normalise case,
    // spacing and word order.
    const MediaCommandParse again = parseMediaCommand(toText(m));
    ASSERT_TRUE(again.command) << toText(m).toStdString();
    EXPECT_EQ(again.command->verb, m.verb);
    EXPECT_EQ(again.command->alias, m.alias);
    EXPECT_EQ(again.command->wait, m.wait);
    EXPECT_EQ(again.command->fromMs, m.fromMs);
    if (m.verb == Verb::Open) {
        EXPECT_EQ(again.command->file, m.file);
        EXPECT_EQ(again.command->deviceType, m.deviceType);
    }
}

struct Refused {
    const char* text;
    int error;
};

class RefusedCommand : public ::testing::TestWithParam<Refused> {};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.text; }

TEST_P(RefusedCommand, AnswersItsError) {
    const MediaCommandParse parsed = parseMediaCommand(QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(parsed.command) << GetParam().text;
    EXPECT_EQ(parsed.error, GetParam().error) << GetParam().text;
}

// The device type error is expected for a type that is present but not known, as with cdaudio;
// leaving the type out altogether is a syntax error. A negative or non-numeric position, a
// repeated alias or wait, and trailing words are syntax errors too.
const Refused kRefused[] = {
    {"", MediaUnknownCommand},
    {"delete 386S1", MediaUnknownCommand},
    {"set 386S1 \"x\"", MediaUnknownCommand},
    {"open a.wav type waveaudio alias 386S1", MediaBadSyntax},
    {"open \"a.wav type waveaudio alias 386S1", MediaBadSyntax},
    {"open x \"a.wav\" type waveaudio alias 386S1", MediaBadSyntax},
    {"open \"a.wav\" type cdaudio alias 386S1", MediaUnknownDeviceType},
    {"open \"a.wav\" alias 386S1 wait", MediaBadSyntax},
    {"open \"a.wav\" type waveaudio wait", MediaBadSyntax},
    {"open \"a.wav\" type waveaudio alias", MediaBadSyntax},
    {"open \"a.wav\" type waveaudio alias 386S1 alias 386S2", MediaBadSyntax},
    {"open \"a.wav\" type waveaudio alias 386S1 repeat", MediaBadSyntax},
    {"play", MediaBadSyntax},
    {"play 386S1 from", MediaBadSyntax},
    {"play 386S1 from -1", MediaBadSyntax},
    {"play 386S1 from zero", MediaBadSyntax},
    {"play 386S1 to 500", MediaBadSyntax},
    {"play 386S1 from 0 wait wait", MediaBadSyntax},
    {"stop 386S1 from 0", MediaBadSyntax},
    {"close \"386S1\"", MediaBadSyntax},
    {"close 386S1 all", MediaBadSyntax},
};
INSTANTIATE_TEST_SUITE_P(Commands, RefusedCommand, ::testing::ValuesIn(kRefused));

}  // namespace
