// The real speech engine played in real time on the null sink: a short line to
// its end and a long one stopped at once, and a line given before its start
// (with the event loop, or when asked).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "sound/SoundFileWriter.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/SpeechChannel.h"

namespace {

// Waits, running events, until the condition holds or the time is up.
template <class F>
bool waitFor(F condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

TEST(AnnouncementEngine, SpeaksOnTheNullSinkAndStopsAtOnce) {
    QTemporaryDir dir;
    auto engine = AnnouncementEngine::create(
        {dir.filePath("386.voice.ini"), {}, AnnouncementEngine::Output::Null});
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    ASSERT_TRUE(engine->waitUntilStarted());
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Idle);

    // A short line is played to its end, and the end is reported on this thread.
    QSignalSpy spoken(engine.get(), &AnnouncementEngine::spoken);
    engine->Speak("ア");
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Speaking);
    ASSERT_TRUE(waitFor([&] { return spoken.count() == 1; }, 10000));
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Idle);
    EXPECT_GT(engine->channel().renderedSamples(), 2000);

    // A line of 10 000 characters is heard, and once stopped nothing more of it is.
    engine->Speak(QString(10000, QChar(u'ア')));
    ASSERT_TRUE(waitFor([&] { return engine->channel().renderedSamples() > 0; }, 10000));
    engine->StopSpeaking();
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Idle);
    const int64_t rendered = engine->channel().renderedSamples();
    waitFor([] { return false; }, 200);
    EXPECT_EQ(engine->channel().renderedSamples(), rendered);
    EXPECT_EQ(spoken.count(), 1);

    // An empty line is over at once.
    engine->Speak("");
    EXPECT_TRUE(waitFor([&] { return engine->StateValue() == SpeechEngine::Idle; }, 10000));
    // Only one engine at a time.
    EXPECT_EQ(
        AnnouncementEngine::create({dir.filePath("x.ini"), {}, AnnouncementEngine::Output::Null}),
        nullptr);
}

TEST(AnnouncementEngine, ALinePressedBeforeTheVoiceHasLoadedWaitsForItAndIsSpoken) {
    QTemporaryDir dir;
    auto engine =
        AnnouncementEngine::create({dir.filePath("v.ini"), {}, AnnouncementEngine::Output::Null});
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    bool reported = false, canSpeak = false;
    engine->whenStarted([&](bool ok) { reported = true, canSpeak = ok; });
    // Pressed before the event loop has run: nothing of the engine has started.
    QSignalSpy spoken(engine.get(), &AnnouncementEngine::spoken);
    engine->Speak("ア");
    // Not the state that makes the announcement stop it once more.
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Speaking);
    ASSERT_TRUE(waitFor([&] { return spoken.count() == 1; }, 10000));
    EXPECT_GT(engine->channel().renderedSamples(), 2000);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(canSpeak);
    // A line stopped while waiting is never heard.
    spoken.clear();
    engine.reset();
    engine =
        AnnouncementEngine::create({dir.filePath("v.ini"), {}, AnnouncementEngine::Output::Null});
    ASSERT_TRUE(engine);
    QSignalSpy spokenAgain(engine.get(), &AnnouncementEngine::spoken);
    engine->Speak("ア");
    engine->StopSpeaking();
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Starting);
    ASSERT_TRUE(engine->waitUntilStarted());
    waitFor([] { return false; }, 300);
    EXPECT_EQ(engine->channel().renderedSamples(), 0);
    EXPECT_EQ(spokenAgain.count(), 0);
}

TEST(AnnouncementEngine, AnEngineThatStartsWhenAskedWaitsForTheAskOrItsFirstLine) {
    QTemporaryDir dir;
    AnnouncementEngine::Setup setup{dir.filePath("v.ini"), {}, AnnouncementEngine::Output::Null};
    setup.start = AnnouncementEngine::Start::WhenAsked;
    auto engine = AnnouncementEngine::create(setup);
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    bool reported = false, canSpeak = false;
    engine->whenStarted([&](bool ok) { reported = true, canSpeak = ok; });
    // The event loop runs, and nothing of the engine starts.
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(reported);
    EXPECT_EQ(engine->StateValue(), SpeechEngine::Starting);
    // A line pressed before anyone asked starts it, and is spoken.
    QSignalSpy spoken(engine.get(), &AnnouncementEngine::spoken);
    engine->Speak("ア");
    ASSERT_TRUE(waitFor([&] { return spoken.count() == 1; }, 10000));
    EXPECT_TRUE(reported);
    EXPECT_TRUE(canSpeak);
    EXPECT_GT(engine->channel().renderedSamples(), 2000);
}

TEST(AnnouncementEngine, ARecordedLinePlaysOnTheSpeechChannelToItsEnd) {
    QTemporaryDir dir;
    auto engine =
        AnnouncementEngine::create({dir.filePath("v.ini"), {}, AnnouncementEngine::Output::Null});
    if (!engine) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    ASSERT_TRUE(engine->waitUntilStarted());
    std::vector<int16_t> tone(12000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 20) % 2 ? 6000 : -6000);
    ASSERT_TRUE(
        SoundFileWriter::writeFile(dir.filePath("tsugi.wav"), SoundFileWriter::wav(tone, 24000)));
    QSignalSpy spoken(engine.get(), &AnnouncementEngine::spoken);
    engine->PlayRecording(dir.filePath("tsugi.wav"));
    ASSERT_TRUE(waitFor([&] { return spoken.count() == 1; }, 10000));
    // Half a second at the channel's rate, all of it played.
    EXPECT_NEAR(double(engine->channel().renderedSamples()), 24000, 1200);
    // A recording that cannot be read is over at once, silent.
    engine->PlayRecording(dir.filePath("none.wav"));
    EXPECT_TRUE(waitFor([&] { return engine->StateValue() == SpeechEngine::Idle; }, 5000));
}

}  // namespace
