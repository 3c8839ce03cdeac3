// 386 --voices and 386 --say, run in-process from a program folder made by
// the test (with the build's voices linked into it where they were fetched).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/CommandLine.h"
#include "app/SpeechCommand.h"
#include "core/OptionKeys.h"
#include "platform/Cp932.h"
#include "settings/SettingsCodec.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/VoiceCatalog.h"

namespace {

// The path is fixed at compile time; haveHts() looks here for the voice file before a test relies
// on it.
const QString kBuildVoices = QStringLiteral(MILNEA_BINARY_DIR "/voices");

// Each test gets four empty folders of its own. The two saved members take the environment and the
// current folder as they were, since initialisers run before the constructor body changes
// anything.
struct SpeechCommandTest : ::testing::Test {
    QTemporaryDir program, route, other, config;
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    QString savedCurrent = QDir::currentPath();
    QString out, err;

    // The user's own readings table would change the expected readings, so the configuration
    // folder is moved to an empty one.
    SpeechCommandTest() {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QFile::link(kBuildVoices, program.filePath("voices"));
    }
    ~SpeechCommandTest() override {
        // Leaves the route folder first: the temporary folders are removed after this body, when
        // the members are destroyed.
        QDir::setCurrent(savedCurrent);
        // qgetenv gives an empty array for an unset variable, so a variable that was set but empty
        // comes back as unset.
        if (savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    static bool haveHts() {
        return VoiceCatalog::openJTalkInstalled() &&
               QFileInfo::exists(kBuildVoices + "/mei/mei_normal.htsvoice");
    }
    // Clearing both texts makes the checks see only the latest run, also when one test runs
    // several.
    int run(SpeechRequest r) {
        out.clear();
        err.clear();
        return SpeechCommand::run(r, {program.path(), "386"}, out, err);
    }
    // Asks for the reading, so that out holds the kana to compare. An empty voice names none.
    int say(const QString& text, const QString& voice = {}) {
        SpeechRequest r;
        r.text = text;
        r.voice = voice;
        r.reading = true;
        return run(r);
    }
    // ASSERT_TRUE needs a void function and leaves only this one; the caller goes on with the
    // failure recorded.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A settings file whose broadcast data folder is the given one.
    void settingsWithBroadcastFolder(const QString& folder) {
        settings::SettingsBlock block;
        block.field(opt::announcementFolder.field).text = folder;
        write(program.filePath("386.in4"), settings::codec::encode(block));
    }
};

TEST_F(SpeechCommandTest, VoicesAreListedWithTheOneInUse) {
    SpeechRequest r;
    r.listVoices = true;
    const int status = run(r);
    // With neither engine there is nothing to list, and the status is 1.
    if (!haveHts() && !EspeakVoice::installed()) {
        EXPECT_EQ(status, 1);
        return;
    }
    EXPECT_EQ(status, 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    if (haveHts()) {
        EXPECT_GE(lines.size(), 6);
        EXPECT_EQ(lines.value(0), "mei_normal\t女性（標準）\t(使用中)");
        EXPECT_TRUE(lines.contains("nitech_jp_atr503_m001\t男性"));
    }
    if (EspeakVoice::installed()) {
        EXPECT_TRUE(lines.last().startsWith("espeak-ng\tespeak-ng"));
    }
}

TEST_F(SpeechCommandTest, ReadingsComeFromTheBroadcastFolderThenTheCurrentFolderAndTheUser) {
    if (!haveHts()) GTEST_SKIP() << "Open JTalk or the HTS voices are not installed";
    const QString line = "次は、母恋駅前です。";
    ASSERT_EQ(say(line), 0) << err.toStdString();
    EXPECT_EQ(out, "ツギワ、ハハコイエキマエデス。\n");

    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* reading;
    };
    // The cases build on each other, as tables written earlier stay. In the second, 母恋 from the
    // user's table does not touch the longer 母恋駅前, which stays ボコイエキマエ, while 次は becomes ツギワア. The
    // third keeps that ツギワア.
    const Case cases[] = {
        {"the current folder's table (code page 932)",
         [&] {
             write(route.filePath("readings.csv"), Cp932::encode("母恋駅前,ぼこいえきまえ\r\n"));
             QDir::setCurrent(route.path());
         },
         "ツギワ、ボコイエキマエデス。\n"},
        {"the user's table under a shorter written form",
         [&] { write(config.filePath("386/readings.csv"), "母恋,ははこい\n次は,つぎわあ\n"); },
         "ツギワア、ボコイエキマエデス。\n"},
        {"the settings' broadcast folder before the current one",
         [&] {
             write(other.filePath("readings.csv"), "母恋駅前,ぼこいえき\n");
             settingsWithBroadcastFolder(other.path());
             QDir::setCurrent(savedCurrent);
         },
         "ツギワア、ボコイエキデス。\n"},
    };
    for (const Case& c : cases) {
        c.setUp();
        EXPECT_EQ(say(line), 0) << c.what;
        EXPECT_EQ(out, c.reading) << c.what;
    }
}

TEST_F(SpeechCommandTest, TheSpeechIsWrittenToAWaveFile) {
    if (!haveHts() && !EspeakVoice::installed()) GTEST_SKIP() << "no voice is installed";
    for (const QString& voice : {QString(), QString("espeak-ng")}) {
        if (voice.isEmpty() && !haveHts()) continue;
        SpeechRequest r;
        r.text = "次は、母恋駅前です。";
        r.voice = voice;
        r.wavFile = route.filePath("out.wav");
        ASSERT_EQ(run(r), 0) << err.toStdString();
        QFile f(r.wavFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_GT(bytes.size(), 44);
        // The sample rate is little-endian from byte 24: 34 and 86 give 34 + 86 * 256 = 22050.
        const int rate =
            int(uint8_t(bytes[24])) | int(uint8_t(bytes[25])) << 8 | int(uint8_t(bytes[26])) << 16;
        // Two bytes a sample, one channel: 88244 bytes at 22050 Hz are 2 seconds.
        const double seconds = double(bytes.size() - 44) / 2 / rate;
        EXPECT_GT(seconds, 1.0) << voice.toStdString();
        EXPECT_LT(seconds, 6.0) << voice.toStdString();
        int peak = 0;
        // The uint8_t casts stop sign extension from spoiling the joined bytes; int16_t then
        // restores the sample's sign.
        for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
            peak = std::max(peak,
                            std::abs(int(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8))));
        // A silent file could pass the length check, so the loudest sample must stand out too.
        EXPECT_GT(peak, 2000) << voice.toStdString();
    }
}

TEST_F(SpeechCommandTest, AnUnknownVoiceIsRefusedWithTheList) {
    EXPECT_EQ(say("あ", "誰か"), 1);
    EXPECT_TRUE(err.contains("声「誰か」はありません")) << err.toStdString();
    // say() asked for a reading, so an empty out shows that none was given before the refusal.
    EXPECT_TRUE(out.isEmpty());
}

}  // namespace
