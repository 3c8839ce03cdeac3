#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/FareFile.h"
#include "core/RouteSetting.h"
#include "support/RouteFixtures.h"
#include "support/Sanitized.h"
#include "support/VideoReadBack.h"
#include "support/XSession.h"

// The real program on an X server records a short ride in real time from the
// command line and quits with it; the file plays with both streams for the
// ride's length.
TEST(RecordRide, ARealTimeRecordingOfARidePlaysBackWithBothStreams) {
#ifdef MILNEA_TEST_SANITIZED
    // Encoding in real time, a sanitized program falls far behind the ride's
    // clock; the recording is checked in the ordinary build.
    GTEST_SKIP() << "a sanitized program cannot encode in real time";
#endif
    for (const char* tool : {"Xvfb", "openbox", "wmctrl", "xdpyinfo", "gst-discoverer-1.0"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QTemporaryDir dir;
    // The settings file lands beside the executable: run a copy in the folder.
    const QString program = dir.filePath("386");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MILNEA_BINARY_DIR "/386"), program));
    const int stops = 4;
    ASSERT_TRUE(FareFile::write(dir.filePath("12.hy3"), makeRoute(stops)));
    xsession::XSession x;
    ASSERT_TRUE(x.ready()) << "Xvfb or openbox did not start";

    QProcess app;
    app.setProcessEnvironment(x.environment());
    app.setWorkingDirectory(dir.path());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString video = dir.filePath("ride.webm");
    const int intervalMs = 1000;
    QElapsedTimer running;
    running.start();
    app.start(program,
              {"--route", "12", "--ride", "--interval", "1", "--quit-at-end", "--record", video});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(app.waitForFinished(60000)) << "the ride did not end the program";
    const double ranSeconds = running.elapsed() / 1000.0;
    EXPECT_EQ(app.exitCode(), 0);

    const DiscoveredVideo info = discover(video);
    ASSERT_TRUE(info.ok) << info.text.toStdString();
    EXPECT_TRUE(info.hasVideo);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_DOUBLE_EQ(info.fps, 30);
    EXPECT_EQ(info.width, 704);
    EXPECT_EQ(info.height, 289);
    // About the lamp test, a departure at once and every interval after it
    // to the terminus (Qt's coarse timers may fire up to 5 % early), at most
    // the time the program ran (timers on a busy machine come late).
    const double rideSeconds = (RouteSetting::kLampTestMs + (stops - 1) * intervalMs) / 1000.0;
    EXPECT_GE(info.seconds, rideSeconds * 0.95) << info.text.toStdString();
    EXPECT_LE(info.seconds, ranSeconds) << info.text.toStdString();
}
