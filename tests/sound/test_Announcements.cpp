/*
 * Checks the way from a route's broadcast data file to what is spoken and played. The first tests
 * take single lines, line ends, encodings and the table of readings alone. The others write files
 * into a temporary folder, load them into one Announcements object and step through the lines,
 * while recording fakes note the engine's calls and the sounds. The fixture's flags follow the
 * state's signal, so they show what a panel would draw. An engine exists only after startSpeech,
 * so tests that look at its calls start it first.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "core/OperationState.h"
#include "core/SoundPlayer.h"
#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "sound/Announcements.h"
#include "sound/TapeFile.h"
#include "sound/speech/Readings.h"
#include "sound/speech/SpeechText.h"
#include "support/RecordingFakes.h"
#include "support/RecordingSpeech.h"
#include "support/RouteFixtures.h"
#include "support/Sanitized.h"

namespace {

// Lines of a broadcast data file as the operator's Windows editor writes them.
QByteArray cp932File(const QStringList& lines) {
    // The last line ends in CR LF too. splitLines does not count an empty line after a final
    // break, so a file made from three strings loads as three lines.
    return Cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// One input line and the fields expected from it; atArrival has a default so that rows without the
// arrival word can leave it out.
struct LineCase {
    const char* line;
    const char* text;
    int step, sound;
    bool atArrival = false;
};

// Blanks around a field go, blanks inside quotes stay, and a doubled quote stands for one. A quote
// that is never closed takes the rest of the line, commas included, which leaves both flags at 0.
// Missing or empty flags are 0 as well, and the fourth field counts only when it is the whole word
// arrive, in either case.
TEST(TapeFile, FieldsQuotesBlanksAndMissingFields) {
    const LineCase cases[] = {
        {"次は中央公園です,1,2", "次は中央公園です", 1, 2},
        {"  次は 中央 ,  0 , 3  ", "次は 中央", 0, 3},
        {"\"次は、中央公園です,どうぞ\",1,1", "次は、中央公園です,どうぞ", 1, 1},
        {"  \"  quoted blanks stay  \"  ,1,0", "  quoted blanks stay  ", 1, 0},
        {"\"say \"\"hi\"\"\",0,0", "say \"hi\"", 0, 0},
        {"\"never closed, at all", "never closed, at all", 0, 0},
        {"", "", 0, 0},
        {"text only", "text only", 0, 0},
        {"text,1", "text", 1, 0},
        {"text,1,2,extra,fields", "text", 1, 2},
        {"text,,", "text", 0, 0},
        {"text,-32768,32767", "text", -32768, 32767},
        {"text,+5,\"3\"", "text", 5, 3},
        {"市役所前です,0,0,arrive", "市役所前です", 0, 0, true},
        {"text,0,0, ARRIVE ,more", "text", 0, 0, true},
        {"text,0,0,arrived", "text", 0, 0, false},
    };
    for (const LineCase& c : cases) {
        // A new Line for each case, so that a field left over from the case before cannot pass for
        // a parsed one.
        TapeFile::Line l;
        TapeFile::readLine(QString::fromUtf8(c.line), l);
        EXPECT_EQ(l.text, QString::fromUtf8(c.text)) << c.line;
        EXPECT_EQ(l.stepFlag, c.step) << c.line;
        EXPECT_EQ(l.soundFlag, c.sound) << c.line;
        EXPECT_EQ(l.atArrival, c.atArrival) << c.line;
    }
}

// Flags are whole numbers of 16 bits: 32767 and -32768 pass in the test above, while 32768 and
// -32769 overflow. A number of twenty digits is an overflow too, not a type mismatch, but 1.5 and
// a lone minus sign are mismatches.
TEST(TapeFile, BadFlagsFailAfterTheTextIsStored) {
    const struct {
        const char* line;
        int number;
    } cases[] = {
        {"a,x,1", Failure::TypeMismatch},  {"a,1.5,1", Failure::TypeMismatch},
        {"a,1,-", Failure::TypeMismatch},  {"a,32768,1", Failure::Overflow},
        {"a,1,-32769", Failure::Overflow}, {"a,99999999999999999999,1", Failure::Overflow},
    };
    for (const auto& c : cases) {
        TapeFile::Line l;
        try {
            TapeFile::readLine(QString::fromUtf8(c.line), l);
            // Without this a line that raises no Failure would pass unnoticed, as the check of the
            // number stands in the catch block.
            ADD_FAILURE() << c.line << " was accepted";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), c.number) << c.line;
        }
        // The text is stored before the flags are read. A load that stops at a bad flag relies on
        // this to keep that line's text.
        EXPECT_EQ(l.text, "a") << c.line;
    }
}

// CR LF, LF and a lone CR each end a line. A break at the very end opens no further line, so
// "\r\n" is one empty line while an empty input has none.
TEST(TapeFile, LineEndsAndEncodings) {
    EXPECT_EQ(TapeFile::splitLines("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(TapeFile::splitLines("a\nb"), QStringList({"a", "b"}));
    EXPECT_EQ(TapeFile::splitLines("a\r\n\r\nb\rc"), QStringList({"a", "", "b", "c"}));
    EXPECT_EQ(TapeFile::splitLines(""), QStringList());
    EXPECT_EQ(TapeFile::splitLines("\r\n"), QStringList({""}));

    // The ～ is a character that code page 932 and other Shift JIS tables map differently, so
    // decoding with another table would not give the same text back.
    const QString text = QStringLiteral("次は中央公園です～,1,2");
    EXPECT_EQ(TapeFile::decode(Cp932::encode(text)), text);
    EXPECT_EQ(TapeFile::decode(text.toUtf8()), text);
    // The UTF-8 byte order mark must be dropped, or it would become the first character of the
    // first line's text.
    EXPECT_EQ(TapeFile::decode("\xEF\xBB\xBF" + text.toUtf8()), text);
    // Invalid code page 932 bytes become replacement characters, nothing worse.
    EXPECT_EQ(TapeFile::decode("a\x85\xFF,1,2").left(1), "a");
}

// The tape module with a recording speech engine, a recording sound player and
// a recording frame.
struct TapeTest : ::testing::Test {
    QTemporaryDir dir;
    RecordingSound sound;
    // Not owned: the factory below hands the engine over to tape and keeps this pointer to the
    // latest one made. It stays null while no engine has been made.
    RecordingSpeech* speech = nullptr;
    bool engine = true;
    // Copied into the engine when it is made, so a test must set it before startSpeech; a later
    // change does not reach an engine that already exists.
    bool holdStart = false;
    // Must stay below dir, because the path of the user's readings is built from dir while this
    // member is initialised.
    Announcements tape{TapePorts{sound,
                                 [this]() -> std::unique_ptr<SpeechEngine> {
                                     if (!engine) return nullptr;
                                     auto s = std::make_unique<RecordingSpeech>();
                                     s->holdStart = holdStart;
                                     speech = s.get();
                                     return s;
                                 },
                                 dir.filePath("config/386/readings.csv")}};
    OperationState state;
    // Copies taken when the state signals a change. A change made without the signal would leave
    // them stale and fail the tests.
    bool groupEnabled = false, buttonsEnabled = false;
    bool available = false;
    TapeSoundOptions options;

    TapeTest() {
        // What the panel draws from the state.
        tape.reportTo(&state);
        QObject::connect(&state, &OperationState::announcementsChanged, [this] {
            groupEnabled = state.announcementsEnabled();
            buttonsEnabled = state.announceButtonsEnabled();
            available = state.speechAvailable();
        });
        // A line's sound flag is the index into this list: 1 plays one.wav, 3 plays three.wav.
        // Index 0 is the file that alwaysFirstSound plays on every step forward.
        options.files = {"always.wav", "one.wav", "two.wav", "three.wav"};
    }
    QString folder() const { return dir.path() + "/"; }
    // The stem is the route's name: "12" gives 12tp.csv, the name that loadRoute looks for.
    void write(const QString& stem, const QByteArray& bytes) {
        writeBytes(folder() + stem + "tp.csv", bytes);
    }
    void load(const QString& stem) { tape.loadRoute(folder(), stem); }
    // Takes the size of spoken() noted earlier and returns what was said after that moment.
    QStringList spokenSince(qsizetype from) const { return speech->spoken().mid(from); }
};

TEST_F(TapeTest, StartingSpeechSetsTheFrame) {
    tape.startSpeech();
    EXPECT_TRUE(tape.speechAvailable());
    EXPECT_TRUE(available);
    EXPECT_TRUE(groupEnabled);
    EXPECT_FALSE(buttonsEnabled);  // until the first good load

    // Starting again without an engine takes back what the first start had switched on.
    engine = false;
    tape.startSpeech();
    EXPECT_FALSE(tape.speechAvailable());
    EXPECT_FALSE(available);
    EXPECT_FALSE(groupEnabled);
}

// An engine may tell only later whether it can speak. Until then it counts as available and a load
// enables the buttons; the report then confirms that or takes everything back. The second round
// runs on the same tape with a new engine, so it also shows that a new start clears the way for a
// new report.
TEST_F(TapeTest, TheFrameFollowsTheEnginesStartOnceItIsKnown) {
    for (const bool canSpeak : {true, false}) {
        SCOPED_TRACE(canSpeak);
        holdStart = true;
        tape.startSpeech();
        write("1", cp932File({"a,0,0"}));
        load("1");
        EXPECT_TRUE(available);
        EXPECT_TRUE(buttonsEnabled);
        ASSERT_TRUE(speech->startReport);
        speech->startReport(canSpeak);
        EXPECT_EQ(tape.speechAvailable(), canSpeak);
        EXPECT_EQ(available, canSpeak);  // the caption follows it
        EXPECT_EQ(state.readyToAnnounce(), canSpeak);
        EXPECT_EQ(groupEnabled, canSpeak);
        EXPECT_EQ(buttonsEnabled, canSpeak);
        // A later route's data does not bring a failed engine's frame back.
        load("1");
        EXPECT_EQ(groupEnabled, canSpeak);
        EXPECT_EQ(buttonsEnabled, canSpeak);
    }
}

TEST_F(TapeTest, ForwardAndBackThroughThreeLines) {
    tape.startSpeech();
    write("12", cp932File({"一行目,0,0", "二行目,0,0", "三行目,0,0"}));
    load("12");
    EXPECT_TRUE(buttonsEnabled);
    EXPECT_EQ(tape.lineCount(), 3);
    EXPECT_EQ(tape.position(), 0);

    // One press more than there are lines: position is the number of the current line, counted
    // from 1 with 0 before the first, so the fourth press stays at 3 and says nothing.
    for (int i = 0; i < 4; ++i) tape.nextLine(options);
    EXPECT_EQ(speech->spoken(), QStringList({"一行目", "二行目", "三行目"}));
    EXPECT_EQ(tape.position(), 3);
    tape.previousLine(options);
    EXPECT_EQ(speech->spoken().last(), "二行目");

    // Back right after a load says nothing; the next forward says line 2.
    load("12");
    const qsizetype before = speech->spoken().size();
    tape.previousLine(options);
    EXPECT_EQ(tape.position(), 1);
    EXPECT_TRUE(spokenSince(before).isEmpty());
    tape.nextLine(options);
    EXPECT_EQ(spokenSince(before), QStringList({"二行目"}));
}

TEST_F(TapeTest, EachLineStopsThePreviousAndTheSecondStopComesOnlyWhileStarting) {
    tape.startSpeech();
    write("1", cp932File({"a,0,0", "b,0,0"}));
    load("1");
    tape.nextLine(options);
    EXPECT_EQ(speech->calls, QStringList({"stop", "speak a"}));
    // While the engine is still starting, a second stop follows the speak call; in the first
    // press, with the engine not in that state, there was none.
    speech->state = SpeechEngine::Starting;
    tape.nextLine(options);
    EXPECT_EQ(speech->calls.mid(2), QStringList({"stop", "speak b", "stop"}));
    tape.stopSpeaking();
    EXPECT_EQ(speech->calls.last(), "stop");
}

TEST_F(TapeTest, SoundsBeforeTheLine) {
    tape.startSpeech();
    write("1", cp932File({"a,0,1", "b,0,2", "c,0,3", "d,0,4", "e,0,0"}));
    load("1");
    // Shows up as the 1 after the channel in the recorded sounds; further down, with waiting off,
    // the same place holds 0.
    options.waitForSound = true;
    for (int i = 0; i < 5; ++i) tape.nextLine(options);
    // Flag 4 and 0 play nothing; the line is still spoken.
    EXPECT_EQ(sound.played, QStringList({"one.wav S3 1 0", "two.wav S3 1 0", "three.wav S3 1 0"}));
    EXPECT_EQ(speech->spoken().size(), 5);

    // Option2(2): forward always plays txtSelectSound(3); back plays the flag's file on S2.
    sound.played.clear();
    options.alwaysFirstSound = true;
    options.waitForSound = false;
    load("1");
    tape.nextLine(options);
    tape.nextLine(options);
    tape.nextLine(options);
    tape.previousLine(options);
    EXPECT_EQ(sound.played, QStringList({"always.wav S3 0 0", "always.wav S3 0 0",
                                         "always.wav S3 0 0", "two.wav S2 0 0"}));
    // An empty file name plays nothing.
    sound.played.clear();
    options.files = {};
    tape.nextLine(options);
    EXPECT_TRUE(sound.played.isEmpty());
}

TEST_F(TapeTest, LoadsReplaceTheListAndFailuresDisableTheFrame) {
    tape.startSpeech();
    QStringList ten;
    for (int i = 1; i <= 10; ++i) ten << QString("line %1,%2,0").arg(i).arg(i % 2);
    write("12", cp932File(ten));
    write("7", cp932File({"a,1,0", "b,0,0", "c,0,0", "d,1,0"}));
    load("12");
    load("7");
    EXPECT_EQ(tape.lineCount(), 4);
    // Six presses on four lines stop at 4. Had the ten lines of route 12 still counted, the
    // position would be 6.
    for (int i = 0; i < 6; ++i) tape.nextLine(options);
    EXPECT_EQ(tape.position(), 4);
    EXPECT_EQ(tape.stepFlag(1), 1);
    EXPECT_EQ(tape.stepFlag(4), 1);
    // Step flags are asked for by line number from 1; numbers outside the list, here 0 and 5,
    // answer 0 instead of failing.
    EXPECT_EQ(tape.stepFlag(0), 0);
    EXPECT_EQ(tape.stepFlag(5), 0);

    // A missing file: the frame goes off, the list and the count stay.
    load("99");
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ(tape.lineCount(), 4);
    EXPECT_EQ(tape.lines().at(0).text, "a");
    EXPECT_EQ(tape.position(), 4);

    // A good load gives the frame back.
    load("7");
    EXPECT_TRUE(groupEnabled);
    EXPECT_EQ(tape.position(), 0);

    // A bad flag on line 2: the list is the new one as far as it was read.
    write("5", cp932File({"x,1,0", "y,oops,0", "z,0,0"}));
    load("5");
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ(tape.lineCount(), 3);
    EXPECT_EQ(tape.position(), 2);
    EXPECT_EQ(tape.lines().at(0).text, "x");
    EXPECT_EQ(tape.lines().at(1).text, "y");
    EXPECT_EQ(tape.lines().at(2).text, "");

    // An empty file: no lines, the count says so, the list stays.
    write("6", QByteArray());
    load("6");
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ(tape.lineCount(), 0);
    // The count is 0 while the list still holds the three entries of route 5, so the size of
    // lines() cannot stand in for lineCount().
    EXPECT_EQ(tape.lines().size(), 3u);
}

// No engine is made here, so speech stays null and must not be used. The data still loads and the
// position still moves, as they do not depend on speaking.
TEST_F(TapeTest, WithoutAnEngineLoadsButNeverEnablesOrSpeaks) {
    engine = false;
    tape.startSpeech();
    write("1", cp932File({"a,1,1"}));
    load("1");
    EXPECT_EQ(tape.lineCount(), 1);
    EXPECT_FALSE(groupEnabled);
    EXPECT_FALSE(buttonsEnabled);
    tape.nextLine(options);  // does not crash
    tape.stopSpeaking();
    tape.showVoiceSettings(nullptr);
    EXPECT_EQ(tape.position(), 1);
}

TEST_F(TapeTest, FileNameCaseAndUtf8FromLinux) {
    tape.startSpeech();
    // The load asks for 12tp.csv, so on a file system that tells case apart the name must be
    // matched without regard to it.
    writeBytes(folder() + "12TP.CSV", QStringLiteral("次は中央公園です,1,2\n").toUtf8());
    load("12");
    ASSERT_EQ(tape.lineCount(), 1);
    EXPECT_EQ(tape.lines().at(0).text, "次は中央公園です");
}

TEST_F(TapeTest, TheDemoRoutesBroadcastDataLoadsWhole) {
    tape.startSpeech();
    tape.loadRoute(QStringLiteral(MILNEA_SOURCE_DIR "/data/demo/"), "12");
    EXPECT_TRUE(buttonsEnabled);
    // Stops the test here on a short or missing file, since the third entry is read below without
    // a further check.
    ASSERT_GT(tape.lineCount(), 26);
    int steps = 0;
    for (const TapeFile::Line& l : tape.lines()) {
        EXPECT_FALSE(l.text.isEmpty());
        EXPECT_TRUE(l.soundFlag >= 0 && l.soundFlag <= 3) << l.text.toStdString();
        steps += l.stepFlag == 1;
    }
    EXPECT_EQ(steps, 25);  // one for each stop after the first of the 26
    EXPECT_EQ(tape.lines().at(2).text, "次は、中央通りです。");
}

TEST_F(TapeTest, BadInputLoadsWhatItCanOrFails) {
    tape.startSpeech();
    QByteArray many;
    // These are UTF-8 bytes from the source; the first case turns them into code page 932 before
    // they are written.
    for (int i = 0; i < 100000; ++i) many += "次は中央公園です,1,2\r\n";
    // Longer than any real announcement, to show that a line is neither split nor cut on loading.
    const QByteArray longLine = QByteArray(10000, 'a') + ",1,2\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool loads;
        int count;
    } cases[] = {
        {"100000 lines", Cp932::encode(QString::fromUtf8(many)), true, 100000},
        {"10000-character line", longLine, true, 1},
        {"unclosed quote", "\"open,1,2\r\nnext,0,0\r\n", true, 2},
        {"NUL in the text", QByteArray("a\0b,1,2\r\n", 9), true, 1},
        {"NUL in a flag", QByteArray("ab,1\0,2\r\n", 9), false, 1},
        {"invalid code page 932", "\x81\x20\xFF\xFE,1,2\r\n", true, 1},
        {"only line ends", "\r\n\r\n\r\n", true, 3},
    };
    // The cases share one file name and one tape, so a case that loads after a failed one also
    // shows that the frame recovers. The two NUL cases give their length of 9 because a plain C
    // string would end at the NUL. In the text it does no harm, but in a flag it makes the load
    // fail, with the line still counted.
    for (const auto& c : cases) {
        write("3", c.bytes);
        load("3");
        EXPECT_EQ(groupEnabled, c.loads) << c.name;
        EXPECT_EQ(tape.lineCount(), c.count) << c.name;
    }
    write("3", longLine);
    load("3");
    EXPECT_EQ(tape.lines().at(0).text.size(), 10000);
}

// Seven additions leave three entries: the repeated name, the empty name, the empty reading and
// the overlong name are dropped. In 母恋小学校前 just 母恋 is replaced, because 駅前 does not occur there,
// and text without an entry passes through unchanged.
TEST(Readings, TheLongestWrittenFormWinsAndTheFirstTableBeforeTheNext) {
    Readings r;
    r.add("母恋", "ぼこい");
    r.add("母恋駅前", "ぼこいえきまえ");
    r.add("駅前", "えきまえ");
    r.add("母恋", "ははこい");  // a later table does not replace a reading
    r.add("", "x");
    // Were an empty reading kept, the word would vanish from the spoken text; the case below
    // expects 空 to stay.
    r.add("空", "");
    r.add(QString(Readings::kMaxWrittenLength + 1, u'空'), "そら");  // too long to be a name
    const struct {
        const char* text;
        const char* spoken;
    } cases[] = {
        {"次は、母恋駅前です。", "次は、ぼこいえきまえです。"},
        {"母恋小学校前", "ぼこい小学校前"},
        {"東駅前母恋", "東えきまえぼこい"},
        {"", ""},
        {"空", "空"},
    };
    for (const auto& c : cases) EXPECT_EQ(r.apply(c.text), c.spoken) << c.text;
    EXPECT_EQ(r.size(), 3);
}

TEST(Readings, TheUserTableFollowsTheConfigurationFolder) {
    // The variable belongs to the whole process, so it is put back at the end for the tests that
    // follow. If it was not set before, it is left unset.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/conf");
    EXPECT_EQ(Readings::userTable(), "/tmp/conf/386/readings.csv");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Readings::userTable(), QDir::homePath() + "/.config/386/readings.csv");
    if (!saved.isEmpty()) qputenv("XDG_CONFIG_HOME", saved);
}

// Length decides before the order of the tables: 大和路線 from the user's table beats the shorter 大和
// of the route's. For the same written form the route's table wins, so 大和 alone is やまと and not
// おおわ. A row without a reading does not spoil the rest of its table.
TEST_F(TapeTest, LinesAreSpokenInTheirReadingsTheRouteFoldersTableFirst) {
    tape.startSpeech();
    // The route's table in code page 932, the user's in UTF-8 with its mark.
    writeBytes(folder() + "readings.csv",
               cp932File({"表記,読み", "母恋駅前,ぼこいえきまえ", "大和,やまと", "bad line"}));
    QDir().mkpath(dir.filePath("config/386"));
    writeBytes(dir.filePath("config/386/readings.csv"),
               "\xEF\xBB\xBF" + QString("母恋駅前,ハハコイエキマエ\n大和路線,やまとじせん\n"
                                        "\"祝津\",\"しゅくつ\"\n大和,おおわ\n")
                                    .toUtf8());
    write("12", cp932File({"次は、母恋駅前です。,0,0", "大和路線経由,0,0", "祝津、大和,0,0"}));
    load("12");
    for (int i = 0; i < 3; ++i) tape.nextLine(options);
    EXPECT_EQ(speech->spoken(),
              QStringList({"次は、ぼこいえきまえです。", "やまとじせん経由", "しゅくつ、やまと"}));
    // The board's text stays as written.
    EXPECT_EQ(tape.lines().at(0).text, "次は、母恋駅前です。");
}

// The folder comes as the options give it: with or without its separator,
// its broadcast data, its readings and its recordings are found.
TEST_F(TapeTest, TheFolderIsTakenWithOrWithoutItsSeparator) {
    tape.startSpeech();
    writeBytes(folder() + "readings.csv", cp932File({"大和,やまと"}));
    // The content need not be playable: the recording engine only notes the path, so it is enough
    // that the file exists.
    writeBytes(folder() + "Tsugi.wav", "RIFF");
    write("12", cp932File({"大和,0,0", "Tsugi.wav,0,0"}));
    const QString recording = QFileInfo(folder() + "Tsugi.wav").absoluteFilePath();
    for (const QString& given : {dir.path(), folder()}) {
        SCOPED_TRACE(given.toStdString());
        speech->calls.clear();
        // Calls loadRoute directly, since the load helper passes the folder with its separator
        // each time.
        tape.loadRoute(given, "12");
        ASSERT_EQ(tape.lineCount(), 2);
        tape.nextLine(options);
        tape.nextLine(options);
        EXPECT_EQ(speech->calls,
                  QStringList({"stop", "speak やまと", "stop", "play " + recording}));
    }
}

TEST_F(TapeTest, ALineNamingASoundFileOfTheFolderPlaysItWithItsFlags) {
    tape.startSpeech();
    writeBytes(folder() + "Tsugi.wav", "RIFF");
    QDir().mkpath(dir.filePath("sub"));
    writeBytes(dir.filePath("sub/x.wav"), "RIFF");
    // Just the first two lines name a file lying directly in the folder. The file sub/x.wav does
    // exist, which shows that a path is refused as such and not for want of a file.
    write("12", cp932File({"Tsugi.wav,1,2", "tsugi.WAV,0,0", "missing.mp3,0,0", "sub/x.wav,0,0",
                           "Tsugi.wav は次です,0,0"}));
    load("12");
    tape.nextLine(options);
    const QString recording = QFileInfo(folder() + "Tsugi.wav").absoluteFilePath();
    EXPECT_EQ(speech->calls, QStringList({"stop", "play " + recording}));
    // value(0) gives an empty string when nothing was played, so the check fails cleanly instead
    // of reading past the end.
    EXPECT_EQ(sound.played.value(0), "two.wav S3 0 0");  // its sound flag still sounds
    EXPECT_EQ(tape.stepFlag(1), 1);
    for (int i = 0; i < 4; ++i) tape.nextLine(options);
    // Found regardless of case; a missing file, a path or more text is spoken.
    EXPECT_EQ(speech->calls.mid(2),
              QStringList({"stop", "play " + recording, "stop", "speak missing.mp3", "stop",
                           "speak sub/x.wav", "stop", "speak Tsugi.wav は次です"}));
}

TEST_F(TapeTest, AFailedLoadSpeaksTheLinesItLeftNotTheRouteBefore) {
    tape.startSpeech();
    write("1", cp932File({"前の一行目,0,0", "前の二行目,0,0"}));
    load("1");
    // The second line's flag is refused: the list holds what was read of this file.
    write("2", cp932File({"新しい一行目,0,0", "新しい二行目,x,0"}));
    load("2");
    tape.speakLine(1);
    tape.speakLine(2);
    EXPECT_EQ(speech->spoken(), QStringList({"新しい一行目", "新しい二行目"}));
}

// The order follows the distance from the next line, with the line ahead first when two are
// equally far. At position 3 the next is 4, then 5 and 3, then 2 and 1; at position 2 it is 3,
// then 4 and 2, then 5 and 1. Each move replaces the whole list.
TEST_F(TapeTest, TheLinesAroundThePositionAreMadeReadyNearestFirst) {
    tape.startSpeech();
    write("12", cp932File({"1,0,0", "2,0,0", "3,0,0", "4,0,0", "5,0,0"}));
    load("12");
    const auto texts = [this] {
        QStringList t;
        for (const SpeechPiece& p : speech->prepared) t << p.text;
        return t;
    };
    EXPECT_EQ(texts(), QStringList({"1", "2", "3", "4", "5"}));
    tape.nextLine(options);
    tape.nextLine(options);
    tape.nextLine(options);
    EXPECT_EQ(texts(), QStringList({"4", "5", "3", "2", "1"}));
    tape.previousLine(options);
    EXPECT_EQ(texts(), QStringList({"3", "4", "2", "5", "1"}));
}

// The cut is made for speaking only: the engine gets kMaxCharacters characters while the loaded
// line keeps all 100000.
TEST_F(TapeTest, AHugeLineIsSpokenOnlyToItsCut) {
    tape.startSpeech();
    write("12", QByteArray(100000, 'a') + ",0,0\r\n");
    load("12");
    tape.nextLine(options);
    ASSERT_EQ(speech->spoken().size(), 1);
    EXPECT_EQ(speech->spoken().at(0).size(), SpeechText::kMaxCharacters);
    EXPECT_EQ(tape.lines().at(0).text.size(), 100000);  // the line itself is kept
}

// The process's address space now, in bytes.
long long addressSpace() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    // Reads word by word until the VmSize: label, whose number is in kB. If the file or the label
    // is missing the result is 0, which the caller takes as unknown.
    while (status >> key)
        if (key == "VmSize:" && status >> kb) return kb * 1024;
    return 0;
}

TEST_F(TapeTest, ASmallFileIsReadInProportionToItsSize) {
#ifdef MILNEA_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's shadow memory leaves no address space to bound";
#endif
    tape.startSpeech();
    write("12", cp932File({"一行目,0,0", "二行目,0,0"}));
    // Measured once speech has started and before the fork, so what the process already maps is
    // not charged to the load.
    const long long now = addressSpace();
    if (now <= 0) GTEST_SKIP() << "no /proc/self/status";
    // A child with 24 MB of address space to spare loads the file: no
    // buffer of the largest file's size is made for it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit covers the whole address space, not the growth, hence the present size plus 24
        // MB. An allocation beyond it fails; it can only be set in the child, as it would
        // otherwise bind the remaining tests.
        rlimit limit{rlim_t(now + 24 * 1024 * 1024), rlim_t(now + 24 * 1024 * 1024)};
        setrlimit(RLIMIT_AS, &limit);
        try {
            load("12");
        } catch (...) {
            // _exit skips destructors and exit handlers, so the child does not delete the
            // temporary folder it shares with the parent or finish the test run a second time.
            _exit(2);
        }
        _exit(tape.lineCount() == 2 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Exit code 0 means both lines were loaded, 1 a wrong count and 2 an exception; a child ended
    // by a signal fails WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
