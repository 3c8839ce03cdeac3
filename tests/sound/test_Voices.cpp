// The voice list, the Open JTalk voices and the fallback to espeak-ng, and the
// lines made ready beforehand.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "sound/SoundFileWriter.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/HtsVoice.h"
#include "sound/speech/RecordingDecoder.h"
#include "sound/speech/VoiceCatalog.h"

namespace {

// Checks how voice files are found and chosen, how lines and sound files become samples, and how
// lines are made ready ahead of use. Files the tests write go into temporary folders; this
// constant points at the HTS voices in the build tree. Tests that need real speech skip themselves
// when the voice is not installed. The engine tests share one order of calls: create with the Null
// output, wait until started, Prepare, wait until prepared, and only then ask what is ready.
const QString kBuildVoices = QStringLiteral(MILNEA_BINARY_DIR "/voices");

// The folder must already exist. A failed ASSERT here returns from this helper only, so the
// calling test goes on with the failure recorded. The file is flushed and closed as f goes out of
// scope, before the caller reads it.
void writeBytesTo(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The default bytes are no usable voice, which is enough where only the listing is tested.
void touch(const QString& path, const QByteArray& bytes = "[GLOBAL]\n") {
    // QFile does not create folders, so names such as "mei/mei_sad.htsvoice" need their parent
    // made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList namesOf(const std::vector<VoiceCatalog::Voice>& voices) {
    QStringList names;
    for (const auto& v : voices) names << v.name;
    return names;
}

// Both the Open JTalk installation and the built voice file are needed; with only one of them the
// speaking test would fail rather than skip.
bool haveHtsVoices() {
    return VoiceCatalog::openJTalkInstalled() &&
           QFileInfo::exists(kBuildVoices + "/mei/mei_normal.htsvoice");
}

TEST(VoiceCatalog, ListsEachVoiceFileOnceInItsOrderWithItsJapaneseName) {
    QTemporaryDir a, b;
    touch(a.filePath("mei/mei_sad.htsvoice"));
    touch(a.filePath("x/zz_custom.htsvoice"));
    touch(a.filePath("m/nitech_jp_atr503_m001.htsvoice"));
    touch(b.filePath("mei_normal.htsvoice"));
    touch(b.filePath("mei_sad.htsvoice"));  // the first folder's file wins
    touch(b.filePath("notes.txt"));
    // The third folder does not exist and must simply add nothing. The two flags say whether Open
    // JTalk and espeak-ng are there.
    const auto voices = VoiceCatalog::list({a.path(), b.path(), a.filePath("none")}, true, true);
    // The order is not that of the folders: mei_normal leads though it lies in the second one. The
    // file with an unknown name follows the known ones, and espeak-ng ends the list.
    EXPECT_EQ(namesOf(voices), (QStringList{"mei_normal", "mei_sad", "nitech_jp_atr503_m001",
                                            "zz_custom", "espeak-ng"}));
    EXPECT_EQ(voices[0].caption, "女性（標準）");
    EXPECT_EQ(voices[2].caption, "男性");
    // A voice file without a Japanese name of its own is shown by its base name.
    EXPECT_EQ(voices[3].caption, "zz_custom");
    EXPECT_EQ(voices[1].file, a.filePath("mei/mei_sad.htsvoice"));
    EXPECT_TRUE(voices[4].file.isEmpty());
    // Without Open JTalk the files are not voices; without espeak-ng it is not listed.
    EXPECT_EQ(namesOf(VoiceCatalog::list({a.path()}, false, true)), QStringList{"espeak-ng"});
    EXPECT_EQ(namesOf(VoiceCatalog::list({a.path()}, true, false)).last(), "zz_custom");
}

TEST(VoiceCatalog, TheChoiceFallsBackToTheCalmVoiceThenEspeak) {
    const VoiceCatalog::Voice calm{"mei_normal", "女性（標準）", "/v/mei_normal.htsvoice"};
    const VoiceCatalog::Voice man{"nitech_jp_atr503_m001", "男性", "/v/m.htsvoice"};
    const VoiceCatalog::Voice espeak{"espeak-ng", "espeak-ng", ""};
    struct Case {
        std::vector<VoiceCatalog::Voice> voices;
        QString wanted;
        QString chosen;
    };
    // An unknown wish is treated like an empty one. With the calm voice absent, espeak-ng is taken
    // even though the man's voice stands before it; that voice is the default only when it is
    // alone. An empty list gives a voice with an empty name, not a failure.
    const Case cases[] = {
        {{calm, man, espeak}, "", "mei_normal"},
        {{calm, man, espeak}, "nitech_jp_atr503_m001", "nitech_jp_atr503_m001"},
        {{calm, man, espeak}, "gone", "mei_normal"},
        {{man, espeak}, "", "espeak-ng"},
        {{espeak}, "mei_normal", "espeak-ng"},
        {{man}, "", "nitech_jp_atr503_m001"},
        {{}, "mei_normal", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceCatalog::choose(c.voices, c.wanted).name, c.chosen)
            << c.wanted.toStdString();
}

TEST(VoiceCatalog, FolderBesideTheProgramAndInAnInstall) {
    // The second folder is reached from the parent of the program's folder: /opt/m/bin leads to
    // /opt/m/share.
    EXPECT_EQ(VoiceCatalog::folders("/opt/m/bin"),
              (QStringList{"/opt/m/bin/voices", "/opt/m/share/milnea/voices"}));
    EXPECT_TRUE(VoiceCatalog::folders("").isEmpty());
}

TEST(HtsVoice, SettingsMapToOpenJTalksControls) {
    struct Case {
        VoiceSettings voice;
        QStringList controls;
    };
    // The expected texts fit these sums: rate 350 / 175 = 2.000 and 80 / 175 = 0.457; pitch (99 -
    // 50) * 0.12 = 5.88 half-tones; volume 20 * log10(200 / 100) = 6.02 dB. Volume 0 has no
    // logarithm, hence the floor of -40.00.
    const Case cases[] = {
        {VoiceSettings{}, {"-r", "1.000", "-fm", "0.00", "-g", "0.00"}},
        {VoiceSettings{350, 99, 200, {}}, {"-r", "2.000", "-fm", "5.88", "-g", "6.02"}},
        {VoiceSettings{80, 0, 50, {}}, {"-r", "0.457", "-fm", "-6.00", "-g", "-6.02"}},
        // Out of range values are brought in; volume 0 is muted by the voice itself.
        {VoiceSettings{10, -4, 0, {}}, {"-r", "0.457", "-fm", "-6.00", "-g", "-40.00"}},
    };
    for (const Case& c : cases) EXPECT_EQ(HtsVoice::controls(c.voice), c.controls);
}

TEST(HtsVoice, LinesAreMadeClauseByClause) {
    // A clause keeps the mark that ends it, while a line break splits and is dropped. The last
    // clause needs no closing mark.
    EXPECT_EQ(HtsVoice::clauses("次は、中央公園です。お降りの方は\nお知らせください"),
              (QStringList{"次は、", "中央公園です。", "お降りの方は", "お知らせください"}));
    // Blanks around a clause are trimmed and a blank remainder gives no clause, but a mark
    // standing alone is kept.
    EXPECT_EQ(HtsVoice::clauses(" 、。 "), (QStringList{"、", "。"}));
    EXPECT_TRUE(HtsVoice::clauses("").isEmpty());
}

TEST(HtsVoice, SpeaksTheLineWholeAndReadsItAsOpenJTalkDoes) {
    if (!haveHtsVoices()) GTEST_SKIP() << "Open JTalk or the HTS voices are not installed";
    QString error;
    auto voice = HtsVoice::create(kBuildVoices + "/mei/mei_normal.htsvoice", &error);
    ASSERT_NE(voice, nullptr) << error.toStdString();
    EXPECT_EQ(voice->sampleRate(), 48000);
    int64_t samples = 0;
    int peak = 0;
    ASSERT_TRUE(
        voice->synthesise("次は、母恋駅前です。", VoiceSettings{}, [&](const int16_t* s, int n) {
            for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(s[i])));
            samples += n;
            return true;
        }));
    EXPECT_GT(samples, 48000);      // over a second
    EXPECT_LT(samples, 6 * 48000);  // and not padded out
    // The length alone would also pass for silence, so the loudest sample is checked too.
    EXPECT_GT(peak, 3000);
    // The particle は is read ワ, and the kanji name gets the dictionary's reading, ハハコイ. The next
    // line shows that writing the name in kana gives the other reading, ボコイ.
    EXPECT_EQ(voice->spokenForm("次は、母恋駅前です。"), "ツギワ、ハハコイエキマエデス。");
    EXPECT_EQ(voice->spokenForm("次は、ぼこいえきまえです。"), "ツギワ、ボコイエキマエデス。");
    // A stop from the sink ends the making at once.
    int calls = 0;
    // The sink takes the first block (1 < 2) and refuses the second, so the line must be long
    // enough to give at least two.
    EXPECT_FALSE(voice->synthesise("次は、中央公園です。お降りの方はお知らせください。",
                                   VoiceSettings{},
                                   [&](const int16_t*, int) { return ++calls < 2; }));
}

TEST(HtsVoice, ABrokenOrMissingVoiceFileFallsBackToEspeakWithAMessage) {
    if (!VoiceCatalog::openJTalkInstalled()) GTEST_SKIP() << "Open JTalk is not installed";
    QTemporaryDir dir;
    // The file starts like a voice and then breaks off, so it exists and is found but cannot be
    // loaded.
    touch(dir.filePath("mei_normal.htsvoice"), "[GLOBAL]\nHTS_VOICE_VERSION:1.0\nbroken");
    QString error;
    EXPECT_EQ(HtsVoice::create(dir.filePath("mei_normal.htsvoice"), &error), nullptr);
    EXPECT_TRUE(error.contains("mei_normal.htsvoice")) << error.toStdString();
    EXPECT_EQ(HtsVoice::create(dir.filePath("none.htsvoice"), &error), nullptr);
    EXPECT_TRUE(error.contains("missing")) << error.toStdString();

    // The broken file is still listed; that it cannot be used comes out only when open tries it.
    const auto voices = VoiceCatalog::list({dir.path()}, true, EspeakVoice::installed());
    VoiceCatalog::Opened o = VoiceCatalog::open(voices, "");
    EXPECT_TRUE(o.message.contains("女性（標準）")) << o.message.toStdString();
    // The message is checked on every machine with Open JTalk, but what follows needs espeak-ng to
    // fall back to.
    if (!EspeakVoice::installed()) return;
    ASSERT_NE(o.synthesiser, nullptr);
    EXPECT_EQ(o.voice.name, "espeak-ng");
    EXPECT_TRUE(o.message.endsWith("espeak-ng で話します。")) << o.message.toStdString();
    // Released by hand because the next open runs before its result is assigned to o; otherwise
    // the old and the new synthesiser would exist at the same time.
    o.synthesiser.reset();

    // A voice asked for that is no longer there: said so, and the default speaks.
    o = VoiceCatalog::open(VoiceCatalog::list({}, true, true), "mei_happy");
    ASSERT_NE(o.synthesiser, nullptr);
    EXPECT_EQ(o.voice.name, "espeak-ng");
    // The message gives the Japanese name although no such file was listed, so the caption must
    // come from the voice's name alone.
    EXPECT_TRUE(o.message.startsWith("音声「女性（明るい）」が見つかりません。"))
        << o.message.toStdString();
}

TEST(AnnouncementEngine, PreparedLinesAreReadyAndDroppedOnAVoiceChange) {
    QTemporaryDir dir;
    auto engine = AnnouncementEngine::create(
        {dir.filePath("386.voice.ini"), {}, AnnouncementEngine::Output::Null});
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    ASSERT_TRUE(engine->waitUntilStarted());
    EXPECT_EQ(engine->activeVoice(), "espeak-ng");
    const std::vector<SpeechPiece> lines{
        {"次は、中央公園です。", {}}, {"終点です。", {}}, {"ご乗車ありがとうございます。", {}}};
    engine->Prepare(lines);
    ASSERT_TRUE(engine->waitUntilPrepared(20000));
    for (const SpeechPiece& p : lines) EXPECT_TRUE(engine->isReady(p));
    const qint64 bytes = engine->readyBytes();
    EXPECT_GT(bytes, 20000);

    // Other settings: the ready audio is dropped and made again with them.
    VoiceSettings faster = engine->voice();
    faster.rate += 100;
    // (Whether a line is ready just after the change is a race with the worker,
    // which remakes a short line in milliseconds; the shorter total below shows
    // that every line was made again.)
    engine->setVoice(faster);
    ASSERT_TRUE(engine->waitUntilPrepared(20000));
    for (const SpeechPiece& p : lines) EXPECT_TRUE(engine->isReady(p));
    EXPECT_LT(engine->readyBytes(), bytes);  // faster speech is shorter

    // A new list keeps what it still holds and drops the rest.
    engine->Prepare({lines[1]});
    // There is no wait after this Prepare, so the line must have kept its audio; one made afresh
    // might not be ready yet.
    EXPECT_TRUE(engine->isReady(lines[1]));
    EXPECT_FALSE(engine->isReady(lines[0]));
}

TEST(AnnouncementEngine, ReadyAudioStaysWithinItsBoundNearestFirst) {
    QTemporaryDir dir;
    AnnouncementEngine::Setup setup{dir.filePath("v.ini"), {}, AnnouncementEngine::Output::Null};
    setup.readyBytes = 100000;  // about two seconds of espeak-ng's speech
    auto engine = AnnouncementEngine::create(setup);
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    ASSERT_TRUE(engine->waitUntilStarted());
    std::vector<SpeechPiece> lines;
    for (int i = 1; i <= 20; ++i)
        lines.push_back({QString("次は、%1番目の停留所です。").arg(i), {}});
    engine->Prepare(lines);
    // Preparing has to count as finished once the bound is reached, though later lines were never
    // made; otherwise this wait would run out.
    ASSERT_TRUE(engine->waitUntilPrepared(20000));
    // Lines are made in the order given, so the first fits and the twentieth is left out.
    EXPECT_TRUE(engine->isReady(lines[0]));
    EXPECT_FALSE(engine->isReady(lines[19]));
    // The bound, and at most the one line that reached it.
    EXPECT_LT(engine->readyBytes(), 100000 + 200000);
}

// Half a second of a 440 Hz tone at the given rate.
std::vector<int16_t> tone(int rate) {
    // Half a second is rate / 2 samples: 11025 at 22050, 24000 at 48000.
    std::vector<int16_t> s(size_t(rate / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / rate));
    return s;
}

TEST(RecordingDecoder, ASoundFileBecomesSamplesAtTheSpeechRate) {
    QTemporaryDir dir;
    ASSERT_TRUE(SoundFileWriter::writeFile(dir.filePath("tsugi.wav"),
                                           SoundFileWriter::wav(tone(22050), 22050)));
    int64_t samples = 0;
    ASSERT_TRUE(RecordingDecoder::decode(dir.filePath("tsugi.wav"), [&](const int16_t*, int n) {
        samples += n;
        return true;
    }));
    // The file holds 11025 samples at its own rate, so the count shows whether it was converted to
    // the speech rate. The margin leaves room for the converter's edges.
    EXPECT_NEAR(double(samples), RecordingDecoder::kSampleRate / 2, 500);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Both names have a sound file's ending, so the refusal has to come from the contents.
    const Case broken[] = {{"empty.wav", ""}, {"noise.ogg", QByteArray(5000, '\x13')}};
    for (const Case& c : broken) {
        writeBytesTo(dir.filePath(c.name), c.bytes);
        EXPECT_FALSE(RecordingDecoder::decode(dir.filePath(c.name), [](const int16_t*, int) {
            return true;
        })) << c.name;
    }
    // The sink is empty here: a missing file must be refused before any samples are handed on.
    EXPECT_FALSE(RecordingDecoder::decode(dir.filePath("none.wav"), {}));
    // Case and surrounding blanks do not matter, but the dot does: "wav" alone is text to speak,
    // as is a name with an ending that is not accepted.
    const struct {
        const char* text;
        bool recording;
    } names[] = {{"tsugi.wav", true},         {" A.MP3 ", true}, {"b.flac", true}, {"c.ogg", true},
                 {"次は中央公園です", false}, {"a.mid", false},  {"wav", false}};
    for (const auto& n : names)
        EXPECT_EQ(RecordingDecoder::isRecordingName(n.text), n.recording) << n.text;
}

TEST(RecordingDecoder, APlaylistNamedAsASoundFileFetchesNothing) {
    // A listening socket on 127.0.0.1 that counts whoever knocks.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(server, 8), 0);
    // The port was left at 0 for bind, so the system picked a free one; it is read back here for
    // the addresses in the playlists.
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString url = QString("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));
    QTemporaryDir dir;
    // An HLS playlist here and a PLS one below, each with a full address, so a decoder that went
    // by contents instead of the name would have somewhere to connect.
    writeBytesTo(dir.filePath("a.mp3"), ("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url +
                                         "1.mp3\n#EXT-X-ENDLIST\n")
                                            .toUtf8());
    writeBytesTo(dir.filePath("b.ogg"),
                 ("[playlist]\nFile1=" + url + "2.ogg\nNumberOfEntries=1\n").toUtf8());
    for (const char* name : {"a.mp3", "b.ogg"})
        EXPECT_FALSE(RecordingDecoder::decode(dir.filePath(name), [](const int16_t*, int) {
            return true;
        })) << name;
    // A listening socket becomes readable when a connection is pending, even without accept. A
    // result of 0 means 300 ms passed with none, which also gives a late request time to show.
    pollfd knock{server, POLLIN, 0};
    EXPECT_EQ(poll(&knock, 1, 300), 0) << "a request reached the server";
    close(server);
}

TEST(AnnouncementEngine, ARecordedLineIsMadeReadyAsSpeechIs) {
    QTemporaryDir dir;
    auto engine =
        AnnouncementEngine::create({dir.filePath("v.ini"), {}, AnnouncementEngine::Output::Null});
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    ASSERT_TRUE(engine->waitUntilStarted());
    ASSERT_TRUE(SoundFileWriter::writeFile(dir.filePath("tsugi.wav"),
                                           SoundFileWriter::wav(tone(48000), 48000)));
    // A recorded line has an empty text and the path of its sound file.
    const SpeechPiece recorded{{}, dir.filePath("tsugi.wav")};
    const SpeechPiece missing{{}, dir.filePath("none.wav")};
    engine->Prepare({recorded, missing});
    // The missing file must not hold up the preparation or fail it; it just stays not ready.
    ASSERT_TRUE(engine->waitUntilPrepared(20000));
    EXPECT_TRUE(engine->isReady(recorded));
    EXPECT_FALSE(engine->isReady(missing));
    // 24000 samples of two bytes make 48000, so the missing recording adds nothing.
    EXPECT_NEAR(double(engine->readyBytes()), 48000, 1000);  // half a second, 16-bit
}

}  // namespace
