/*
 * Checks the sound track mixer alone and then a whole recording. The mixer tests start, stop and
 * stream sounds at given sample frames, read the mix forward and compare left samples. The
 * recording test drives a Recorder from a virtual clock, writes a real file, and reads it back to
 * compare the times of picture changes and tone onsets with the planned steps. A last test covers
 * a path that cannot be written. The file tests need GStreamer tools and encoders and skip where
 * these are not installed.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "record/Recorder.h"
#include "record/SoundMix.h"
#include "sound/SoundFileWriter.h"
#include "support/PulseServer.h"
#include "support/VideoReadBack.h"

namespace {

// Samples are interleaved left and right, so a sound of 20 frames holds 40 values, all equal to
// value.
std::shared_ptr<const Pcm> constant(int16_t value, int64_t frames) {
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.assign(size_t(frames) * 2, value);
    return pcm;
}

// The future is fulfilled before it is handed over, so the mixer finds the sound already decoded.
// A null pointer passes through as the result for a file that could not be decoded.
PcmFuture ready(std::shared_ptr<const Pcm> pcm) {
    std::promise<std::shared_ptr<const Pcm>> p;
    p.set_value(std::move(pcm));
    return p.get_future().share();
}

// The mixer fills count frames of two samples each; the even positions are the left channel. A mix
// of 100 frames therefore gives 200 samples, of which 100 are returned.
std::vector<int16_t> leftOf(SoundMix& mix, int64_t from, int64_t count) {
    std::vector<int16_t> out(size_t(count) * 2);
    mix.mix(from, count, out.data());
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
}

}  // namespace

// What the track holds at a few sample frames after the voices' events, as
// the players would sound.
TEST(SoundMix, VoicesHoldOneSoundEachAndMixTogether) {
    // The events run on an empty mix. The expected pairs sit on both sides of each edge, so a
    // sound one frame too long or too short is noticed.
    struct Case {
        const char* what;
        std::function<void(SoundMix&)> events;
        std::vector<std::pair<int64_t, int16_t>> expected;  // frame, left sample
    };
    const std::vector<Case> cases = {
        {"a sound plays from its start for its length",
         [](SoundMix& m) { m.start(2, 10, ready(constant(100, 20))); },
         {{9, 0}, {10, 100}, {29, 100}, {30, 0}}},
        {"a new sound on the channel ends the one before",
         [](SoundMix& m) {
             m.start(2, 0, ready(constant(100, 50)));
             // The first sound would run to frame 50, but the start at 20 cuts it off; the second
             // runs 50 frames from there, to frame 69.
             m.start(2, 20, ready(constant(7, 50)));
         },
         {{19, 100}, {20, 7}, {69, 7}, {70, 0}}},
        {"sounds on two channels and the speech add up",
         [](SoundMix& m) {
             m.start(1, 0, ready(constant(100, 50)));
             m.start(3, 0, ready(constant(20, 50)));
             // Speech comes in at the track's own rate and with one sample per frame, so 50
             // samples reach frame 49, where the sum is 100 + 20 + 3 = 123.
             m.beginStream(0, SoundMix::kRate);
             const std::vector<int16_t> speech(50, 3);
             m.appendStream(speech.data(), int(speech.size()));
         },
         {{0, 123}, {49, 123}}},
        {"a closed channel is silent from the close",
         [](SoundMix& m) {
             m.start(4, 0, ready(constant(100, 50)));
             m.stop(4, 5);
         },
         {{4, 100}, {5, 0}}},
        {"the sum is clipped, not wrapped",
         [](SoundMix& m) {
             m.start(1, 0, ready(constant(30000, 10)));
             // 30000 + 30000 is 60000, beyond what 16 bits hold, so the result must stop at 32767.
             m.start(2, 0, ready(constant(30000, 10)));
         },
         {{0, 32767}}},
        {"speech at half the rate lasts twice as long",
         [](SoundMix& m) {
             // Ten samples at half the rate cover 20 frames: frame 19 still sounds and frame 21 is
             // silent. Frame 20 is left unchecked.
             m.beginStream(0, SoundMix::kRate / 2);
             const std::vector<int16_t> speech(10, 50);
             m.appendStream(speech.data(), int(speech.size()));
         },
         {{19, 50}, {21, 0}}},
        {"a file that cannot be decoded is silence",
         [](SoundMix& m) { m.start(2, 0, ready(nullptr)); },
         {{0, 0}}},
    };
    for (const Case& c : cases) {
        SoundMix mix;
        c.events(mix);
        // One read of 100 frames covers the latest frame in the table, 70.
        const std::vector<int16_t> left = leftOf(mix, 0, 100);
        for (auto [frame, value] : c.expected)
            EXPECT_EQ(left[size_t(frame)], value) << c.what << " at " << frame;
    }
}

// The track is read forward in pieces; a sound spanning pieces continues.
TEST(SoundMix, ASoundContinuesAcrossReads) {
    SoundMix mix;
    auto ramp = std::make_shared<Pcm>();
    // The left sample is the frame's own number and the right is 0, so a frame that is skipped,
    // repeated or taken from the wrong channel shows as a wrong value.
    for (int i = 0; i < 30; ++i) ramp->samples.insert(ramp->samples.end(), {int16_t(i), 0});
    mix.start(1, 5, ready(ramp));
    std::vector<int16_t> all;
    // Six pieces of 7 frames make 42 in all. The ramp lies at frames 5 to 34, so it crosses the
    // joins at 7, 14, 21 and 28, and frame 35 is the first after its end.
    for (int64_t from = 0; from < 40; from += 7) {
        const std::vector<int16_t> part = leftOf(mix, from, 7);
        all.insert(all.end(), part.begin(), part.end());
    }
    for (int i = 0; i < 30; ++i) EXPECT_EQ(all[size_t(5 + i)], i);
    EXPECT_EQ(all[35], 0);
}

// A ride of pictures and tones on a virtual clock, read back as a player
// would: its size, rate and length, and every tone within one frame of the
// picture that changed with it.
class RecordedRide : public ::testing::TestWithParam<VideoFile::Format> {};

// Runs once per format. Without the discoverer or the encoders it skips before recording; without
// an H.264 decoder it skips only after the file's size, rate and length have been checked.
TEST_P(RecordedRide, EveryToneStartsWithinAFrameOfItsPicture) {
    if (!haveDiscoverer()) GTEST_SKIP() << "gst-discoverer-1.0 is not installed";
    if (!VideoFile::available(GetParam())) GTEST_SKIP() << "no encoders for the format";
    QTemporaryDir dir;
    const QString toneFile = dir.filePath(QStringLiteral("step.wav"));
    // Another rate than the track's: the decoder resamples.
    ASSERT_TRUE(SoundFileWriter::writeFile(
        toneFile, SoundFileWriter::wav(sineTone(1000, 0.25, 44100), 44100)));
    const QString path =
        dir.filePath(GetParam() == VideoFile::Format::Mp4 ? QStringLiteral("ride.mp4")
                                                          : QStringLiteral("ride.webm"));
    const QSize size(704, 289);  // the board at 100 %: an odd height too
    const int fps = 30;

    // Time moves only when advanceTo is called, so the ride is recorded without waiting and the
    // step times are exact.
    VirtualRecordingClock clock;
    Recorder recorder(clock);
    ASSERT_TRUE(recorder.start({path, size, fps, GetParam()})) << recorder.error().toStdString();
    // Steps at times off the frame grid, as a ride's are.
    const std::vector<int64_t> stepsMs = {300, 1010, 1725, 2440, 3157};
    // Leaves 643 ms after the last step, so its picture change and tone lie well inside the
    // recording.
    const int64_t endMs = 3800;
    size_t next = 0;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // A picture is offered every millisecond, far more often than 30 a second. The file's rate and
    // length, checked below, must follow the clock and not the number of calls.
    for (int64_t ms = 0; ms <= endMs; ++ms) {
        clock.advanceTo(ms * 1'000'000);
        if (next < stepsMs.size() && ms == stepsMs[next]) {
            // Counted before the fill, so the steps alternate white, black, white, black, white.
            // The ride starts black, so each of the five steps is a visible change.
            ++next;
            picture.fill(next % 2 ? Qt::white : Qt::black);
            recorder.soundStarted(SoundChannel::Stepping, toneFile);
        }
        recorder.picture(picture);
    }
    ASSERT_TRUE(recorder.stop()) << recorder.error().toStdString();

    const DiscoveredVideo info = discover(path);
    ASSERT_TRUE(info.ok) << info.text.toStdString();
    EXPECT_TRUE(info.hasAudio) << info.text.toStdString();
    EXPECT_EQ(info.width, size.width());
    EXPECT_EQ(info.height, size.height());
    EXPECT_DOUBLE_EQ(info.fps, fps);
    // The length may be off by one frame, about 33 ms at 30 pictures a second.
    EXPECT_NEAR(info.seconds, endMs / 1000.0, 1.0 / fps) << info.text.toStdString();

    // Debian's openh264 decoder reads only the baseline profile.
    if (GetParam() == VideoFile::Format::Mp4 && !haveDecoder("avdec_h264"))
        GTEST_SKIP() << "written and discovered; no H.264 decoder here to read the pictures";
    const DecodedVideo decoded = decodeVideo(path);
    // 3.8 seconds at 30 pictures a second is about 114 pictures, so more than 100 shows that the
    // decode did not end early.
    ASSERT_GT(decoded.pictures.size(), 100u);
    std::vector<int64_t> changesMs;
    // Each picture is compared with the one before it. The threshold lets small coding differences
    // pass and keeps the jumps between black and white, timed by the later picture's timestamp.
    for (size_t i = 1; i < decoded.pictures.size(); ++i)
        if (pictureDifference(decoded.pictures[i - 1], decoded.pictures[i]) > 100)
            changesMs.push_back(decoded.picturePtsNs[i] / 1'000'000);
    const std::vector<int> onsets = toneOnsets(decoded.sound, 1000);
    // The counts must match before the loop below, which pairs the lists by index.
    ASSERT_EQ(changesMs.size(), stepsMs.size());
    ASSERT_EQ(onsets.size(), stepsMs.size());
    for (size_t i = 0; i < stepsMs.size(); ++i) {
        // The tone's onset is found to the 10 ms window.
        EXPECT_NEAR(double(onsets[i]), double(changesMs[i]), 1000.0 / fps + 10) << "step " << i;
        // Ties the picture to the clock. Without this, tone and picture could drift together and
        // still agree with each other.
        EXPECT_NEAR(double(changesMs[i]), double(stepsMs[i]), 1000.0 / fps) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordedRide,
                         ::testing::Values(VideoFile::Format::WebM, VideoFile::Format::Mp4),
                         [](const auto& info) {
                             // Puts the format's name in the test name in place of an index.
                             return info.param == VideoFile::Format::Mp4 ? std::string("Mp4")
                                                                         : std::string("WebM");
                         });

// A file that cannot be written is a message, not a crash.
TEST(Recorder, AnUnwritableFileIsRefusedWithAMessage) {
    VirtualRecordingClock clock;
    Recorder recorder(clock);
    EXPECT_FALSE(recorder.start(
        {QStringLiteral("/nonexistent-folder/ride.webm"), {64, 32}, 30, VideoFile::Format::WebM}));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.error().isEmpty());
    // After a refused start, a picture must be harmless and stop must report failure, since a
    // caller may still make both calls.
    recorder.picture(QImage(64, 32, QImage::Format_RGB32));
    EXPECT_FALSE(recorder.stop());
}
