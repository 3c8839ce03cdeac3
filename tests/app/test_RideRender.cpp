#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "app/BoardRecording.h"
#include "app/Program.h"
#include "app/RideRender.h"
#include "core/OptionsModel.h"
#include "core/RouteSetting.h"
#include "sound/SoundFileWriter.h"
#include "sound/SpeechEngine.h"
#include "support/PulseServer.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "support/VideoReadBack.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"

// A ride rendered without a screen, read back as a player would: the board's
// size at 30 frames a second, the ride's length, and every stepping tone
// within one frame of the picture in which the board stepped.
TEST(RideRender, EveryStepsToneStartsWithinAFrameOfTheBoardsChange) {
    if (!haveDiscoverer()) GTEST_SKIP() << "gst-discoverer-1.0 is not installed";
    if (!VideoFile::available(VideoFile::Format::WebM)) GTEST_SKIP() << "no WebM encoders";
    FakeServices fakes;
    QTemporaryDir dir;
    fakes.app.folder = dir.path();
    const int stops = 5;
    writeBytes(dir.filePath("12.hy3"), FareFile::encode(makeRoute(stops)));
    const QString toneFile = dir.filePath("step.wav");
    ASSERT_TRUE(SoundFileWriter::writeFile(
        toneFile, SoundFileWriter::wav(sineTone(1000, 0.2, 22050), 22050)));
    StartOptions options;
    options.route = "12";
    options.section = "1";
    options.ride.ride = true;
    options.ride.intervalS = 1;
    options.renderPath = dir.filePath("ride.webm");

    RideRenderer render({options, fakes.ports(), [] { return nullptr; }});
    OptionsModel& o = render.program().options();
    o.set(opt::fareFolder, dir.path());
    o.set(opt::steppingSoundRule, opt::SoundRule::Always);  // one stepping sound for every stop
    o.set(opt::steppingSound, toneFile);
    o.set(opt::steppingSoundWait, opt::SoundWait::NoWait);
    ASSERT_EQ(render.run(), 0);

    // The lamp test, then a departure at once and every interval after it;
    // the ride ends on arriving at the terminus.
    const double rideSeconds = (RouteSetting::kLampTestMs + (stops - 1) * 1000) / 1000.0;
    const DiscoveredVideo info = discover(options.renderPath);
    ASSERT_TRUE(info.ok) << info.text.toStdString();
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, render.program().board().width());
    EXPECT_EQ(info.height, render.program().board().height());
    EXPECT_DOUBLE_EQ(info.fps, 30);
    EXPECT_NEAR(info.seconds, rideSeconds, 1.0 / 30) << info.text.toStdString();

    const DecodedVideo decoded = decodeVideo(options.renderPath, render.program().board().width());
    // A step shows other fares in the cells, right of the stop-name strip:
    // their bright (lit) pixels change, where an encoder's key frame only
    // blurs the edges a little.
    const auto lit = [](const QImage& grey, int x, int y) {
        return grey.constScanLine(y)[x] > 150;
    };
    std::vector<int64_t> changesMs;
    for (size_t i = 1; i < decoded.pictures.size(); ++i) {
        const QImage& a = decoded.pictures[i - 1];
        const QImage& b = decoded.pictures[i];
        int changed = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 120; x < b.width(); ++x) changed += lit(a, x, y) != lit(b, x, y);
        const int64_t ms = decoded.picturePtsNs[i] / 1'000'000;
        if (ms >= RouteSetting::kLampTestMs && changed > 500) changesMs.push_back(ms);
    }
    const std::vector<int> onsets = toneOnsets(decoded.sound, 1000);
    ASSERT_EQ(int(changesMs.size()), stops - 1);
    ASSERT_EQ(int(onsets.size()), stops - 1);
    // Every step, the first and the last stop among them.
    for (size_t i = 0; i < changesMs.size(); ++i) {
        // The onset is found to its 10 ms window.
        EXPECT_NEAR(double(onsets[i]), double(changesMs[i]), 1000.0 / 30 + 10) << "step " << i;
    }
}

namespace {

int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 60 && c.blue() < 60) ++n;
        }
    return n;
}

}  // namespace

// 録画 from the board's menu: the file asked for, the red mark on the panel
// while recording (never in the pictures), the panel beside the board when
// chosen, and a finished file when recording stops.
TEST(BoardRecording, TheMarkShowsOnThePanelButNotInTheVideo) {
    if (!haveDiscoverer()) GTEST_SKIP() << "gst-discoverer-1.0 is not installed";
    FakeServices fakes;
    QTemporaryDir dir;
    fakes.app.folder = dir.path();
    Program program(Program::Parts{std::make_unique<RecordingSound>(), [] {},
                                   [] { return nullptr; }, fakes.ports()});
    program.start();
    BoardRecording& recording = program.recording();
    recording.panelAction()->setChecked(true);
    const QString video = dir.filePath("board.webm");
    ASSERT_TRUE(recording.start(video));
    ASSERT_TRUE(recording.mark());
    EXPECT_TRUE(recording.mark()->isVisible());
    EXPECT_TRUE(recording.recordAction()->isChecked());
    const QImage panel = program.panel()->grab().toImage();
    panel.save(QStringLiteral(MILNEA_BINARY_DIR "/recording-panel.png"));
    EXPECT_GT(redPixels(panel), 50);

    RecordingPicture picture(program.board(), [&] { return (QWidget*)program.panel(); });
    picture.withPanel = true;
    picture.hideWhileTaking(recording.mark());
    const QImage frame = picture.take();
    frame.save(QStringLiteral(MILNEA_BINARY_DIR "/recording-frame.png"));
    EXPECT_EQ(frame.width(), program.board().width() + program.panel()->width());
    EXPECT_EQ(redPixels(frame), 0);
    EXPECT_TRUE(recording.mark()->isVisible());

    recording.stop();
    EXPECT_FALSE(recording.mark()->isVisible());
    EXPECT_FALSE(recording.recordAction()->isChecked());
    const DiscoveredVideo info = discover(video);
    ASSERT_TRUE(info.ok) << info.text.toStdString();
    EXPECT_EQ(info.width, frame.width());
    EXPECT_TRUE(info.hasAudio);
}
