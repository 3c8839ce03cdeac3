// The program with its real speech engine, once with a voice that cannot load
// (the files the cheap check at start looks for are there, but espeak-ng is
// pointed at an empty data folder) and once with the voice as installed. Each
// runs in a process of its own, since espeak-ng's start is once per process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "app/Program.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "sound/Announcements.h"
#include "sound/speech/EspeakVoice.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/ControlPanel.h"

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
}

[[noreturn]] void runWithTheVoice(bool hidden) {
    QTemporaryDir dir;
    if (!QDir(dir.path()).mkpath(QStringLiteral("hidden/espeak-ng-data"))) fail("no folder");
    if (hidden) qputenv("ESPEAK_DATA_PATH", dir.filePath(QStringLiteral("hidden")).toLocal8Bit());
    // No sound server is asked to start.
    qputenv("PULSE_SERVER", "unix:/nonexistent");

    FakeServices fakes;
    fakes.app.folder = dir.path();  // no voice files beside the "executable"
    auto sound = std::make_unique<RecordingSound>();
    Program program(Program::Parts{std::move(sound), [] {}, {}, fakes.ports()});
    writeBytes(dir.filePath(QStringLiteral("12.hy3")), FareFile::encode(makeRoute(4)));
    writeBytes(dir.filePath(QStringLiteral("12tp.csv")), QByteArray("a,0,0\r\nb,0,0\r\n"));
    program.options().set(opt::fareFolder, dir.path());
    program.options().set(opt::announcementFolder, dir.path());
    program.start();
    ControlPanel& panel = *program.panel();
    auto* frame = panel.findChild<QGroupBox*>(QStringLiteral("grpK_Tape"));
    auto* next = panel.findChild<QPushButton*>(QStringLiteral("cmdTapeNext"));
    if (!frame || !next) fail("no announcement frame");
    if (frame->title() != QStringLiteral("音合使用可")) fail("the check at start saw no voice");

    QElapsedTimer t;
    t.start();
    if (!hidden) {
        // The voice loads, and the frame stays as it was.
        SpeechEngine* engine = program.tape().engine();
        while (engine && engine->StateValue() == SpeechEngine::Starting && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        if (!engine || engine->StateValue() == SpeechEngine::Starting) fail("no start");
        if (frame->title() != QStringLiteral("音合使用可")) fail("a loaded voice said 不可");
        std::_Exit(0);
    }
    while (frame->title() != QStringLiteral("音合使用不可") && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (frame->title() != QStringLiteral("音合使用不可")) fail("the frame still says 音合使用可");
    if (frame->isEnabled()) fail("the frame is enabled");

    // The rest works: a route with broadcast data, stepped, and no announcement.
    for (Qt::Key k : {Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Return})
        QTest::keyClick(&panel, k);
    QTest::keyClick(&panel, Qt::Key_Right);
    if (program.data().stopIndex != 1) fail("the board did not step");
    if (frame->isEnabled() || next->isEnabled()) fail("the route's data enabled the frame");
    if (frame->title() != QStringLiteral("音合使用不可")) fail("the caption changed back");
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(SpeechStart, WithTheVoiceDataHiddenTheFrameSaysSoAndTheProgramWorks) {
    if (!EspeakVoice::installed()) GTEST_SKIP() << "espeak-ng's Japanese voice is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWithTheVoice(true), ::testing::ExitedWithCode(0), "");
    // The same program with the voice where it is: it loads and the frame stays.
    EXPECT_EXIT(runWithTheVoice(false), ::testing::ExitedWithCode(0), "");
}

}  // namespace
