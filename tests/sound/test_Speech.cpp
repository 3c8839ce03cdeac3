#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "platform/VoiceSettings.h"
#include "platform/dialogs/VoiceSettingsDialog.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/KanaReader.h"
#include "sound/speech/SpeechText.h"

namespace {

TEST(SpeechText, PunctuationAndWidthsAsTheSynthesiserKnowsThem) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ツギワ、チューオーコーエンデス。", "ツギワ, チューオーコーエンデス."},
        {"「バス」がきます！", ", バス, がきます."},
        {"１２３エン", "123エン"},
        {"ｽｸﾛｰﾙ", "スクロール"},
        {"えき・まえ", "えき まえ"},
        {"a\tb\x01"
         "c",
         "a bc"},
        {"  ", ""},
        // Latin letters and kana apart, so each is read in its own language.
        {"JRヒガシグチ", "JR ヒガシグチ"},
        {"バスターミナルA", "バスターミナル A"},
        {"ＡＢＣデス", "ABC デス"},
        {"A1バン", "A1バン"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeechText::normalise(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(SpeechText::normalise(QString(QChar(0)) + QChar(0xFFFD) + "x"), "x");
}

TEST(KanaReader, KanjiBecomeTheirPronunciation) {
    KanaReader reader;
    ASSERT_TRUE(reader.isLoaded()) << "MeCab with the IPA dictionary (mecab-ipadic-utf8)";
    EXPECT_EQ(reader.reading("次は中央公園です"), "ツギワチューオーコーエンデス");
    // Numbers stay numbers; kana stay kana.
    EXPECT_EQ(reader.reading("12番のりば"), "12バンノリバ");
    EXPECT_EQ(reader.reading(""), "");
}

int64_t samplesOf(EspeakVoice& voice, const QString& text) {
    int64_t n = 0;
    EXPECT_TRUE(voice.synthesise(text, VoiceSettings{}, [&](const int16_t*, int count) {
        n += count;
        return true;
    }));
    return n;
}

TEST(EspeakVoice, TheWholeSentenceIsSpokenWithItsReading) {
    if (!EspeakVoice::installed()) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    auto voice = EspeakVoice::create();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->spokenForm("次は、中央公園です。"), "ツギワ, チューオーコーエンデス.");

    const double rate = voice->sampleRate();
    const int64_t sentence = samplesOf(*voice, "次は中央公園です");
    const int64_t reading = samplesOf(*voice, "ツギワチューオーコーエンデス");
    const int64_t firstWord = samplesOf(*voice, "ツギワ");
    // The kanji are read as the words, not as "Chinese letter" a few times over.
    EXPECT_NEAR(double(sentence), double(reading), 0.01 * double(reading));
    EXPECT_GT(sentence / rate, 1.0);
    EXPECT_LT(sentence / rate, 2.5);
    EXPECT_GT(sentence, 2 * firstWord);

    // Both clauses of a line with its punctuation are spoken, not the first alone.
    const int64_t twoClauses = samplesOf(*voice, "次は、中央公園です。");
    EXPECT_GT(twoClauses, samplesOf(*voice, "次は、") + samplesOf(*voice, "中央公園です") / 2);
    EXPECT_GE(twoClauses, sentence);

    // Letters next to kana: "JR" in English, the rest in Japanese, not the
    // kana spelt out one by one as "Japanese letter ...".
    EXPECT_EQ(voice->spokenForm("JR東口"), "JR ヒガシグチ");
    const int64_t mixed = samplesOf(*voice, "JR東口");
    EXPECT_LT(mixed, 1.3 * double(samplesOf(*voice, "JR") + samplesOf(*voice, "東口")));

    // A sink that says stop stops the making at once.
    int pieces = 0;
    EXPECT_FALSE(voice->synthesise(QString(2000, QChar(u'ア')), VoiceSettings{},
                                   [&](const int16_t*, int) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);

    // A second voice cannot exist beside the first (espeak-ng is one per process).
    EXPECT_EQ(EspeakVoice::create(), nullptr);
}

TEST(AnnouncementEngine, SettingsDialogKeepsTheVoiceInItsOwnFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("386.voice.ini");
    auto engine = AnnouncementEngine::create({path, {}, AnnouncementEngine::Output::Null});
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    ASSERT_TRUE(engine->waitUntilStarted());
    QString title;
    QWidget* owner = nullptr;
    bool answer = true;
    engine->setDialogRunner([&](QDialog& d) {
        title = d.windowTitle();
        owner = d.parentWidget();
        auto& v = static_cast<VoiceSettingsDialog&>(d);
        v.slider(VoiceSettingsDialog::Rate)->setValue(220);
        v.slider(VoiceSettingsDialog::Volume)->setValue(150);
        v.testButton()->click();
        EXPECT_EQ(engine->StateValue(), SpeechEngine::Speaking);
        return answer ? QDialog::Accepted : QDialog::Rejected;
    });
    QWidget panel;
    engine->ShowSettingsDialog(&panel, "音声の調節");
    EXPECT_EQ(title, "音声の調節");
    EXPECT_EQ(owner, &panel);
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Idle);  // the sample stops with the dialog
    EXPECT_EQ(VoiceSettings::load(path), (VoiceSettings{220, 50, 150, "espeak-ng"}));
    EXPECT_EQ(engine->voice(), (VoiceSettings{220, 50, 150, "espeak-ng"}));

    answer = false;
    engine->setDialogRunner([&](QDialog& d) {
        static_cast<VoiceSettingsDialog&>(d).slider(VoiceSettingsDialog::Pitch)->setValue(10);
        return QDialog::Rejected;
    });
    engine->ShowSettingsDialog(&panel, "音声の調節");
    EXPECT_EQ(engine->voice().pitch, 50);
}

TEST(VoiceSettings, BrokenOrMissingFilesGiveDefaultsAndRangesHold) {
    QTemporaryDir dir;
    EXPECT_EQ(VoiceSettings::load(dir.filePath("none.ini")), VoiceSettings{});
    const QString path = dir.filePath("v.ini");
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeFile("[voice]\nrate=fast\npitch=1000\nvolume=-5\n");
    EXPECT_EQ(VoiceSettings::load(path),
              (VoiceSettings{VoiceSettings::kDefaultRate, VoiceSettings::kMaxPitch, 0, {}}));
    // A file that is not a settings file at all reads as the defaults and is
    // replaced by the next save.
    writeFile(QByteArray("\x00\xFF[voice\n=\n\x00", 11));
    EXPECT_EQ(VoiceSettings::load(path), VoiceSettings{});
    EXPECT_TRUE((VoiceSettings{300, 20, 120, "mei_happy"}).save(path));
    EXPECT_EQ(VoiceSettings::load(path), (VoiceSettings{300, 20, 120, "mei_happy"}));
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

TEST(VoiceSettingsDialog, SlidersAndTheTestButton) {
    VoiceSettings heard;
    int tests = 0;
    VoiceSettingsDialog d(nullptr, "音声の調節", VoiceSettings{200, 60, 80, "b"},
                          {{"a", "女性（標準）"}, {"b", "男性"}, {"espeak-ng", "espeak-ng"}},
                          [&](const VoiceSettings& v) {
                              heard = v;
                              ++tests;
                          });
    EXPECT_EQ(d.windowTitle(), "音声の調節");
    EXPECT_EQ(d.settings(), (VoiceSettings{200, 60, 80, "b"}));
    EXPECT_EQ(d.voiceList()->count(), 3);
    EXPECT_EQ(d.voiceList()->currentText(), "男性");
    d.slider(VoiceSettingsDialog::Pitch)->setValue(30);
    d.voiceList()->setCurrentIndex(0);
    d.testButton()->click();
    EXPECT_EQ(tests, 1);
    // The sample is spoken with the voice chosen, not yet kept.
    EXPECT_EQ(heard, (VoiceSettings{200, 30, 80, "a"}));
    d.findChild<QPushButton*>("cmdDefault(0)")->click();
    EXPECT_EQ(d.settings().rate, VoiceSettings::kDefaultRate);
}

}  // namespace
