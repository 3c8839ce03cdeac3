/*
 * Turns irregularly timed pictures and sound reports into a video of fixed frame rate with one
 * matching audio track. Each picture first fills the video frames due by now, then the track is
 * mixed up to a point that neither passes the pictures nor comes closer to now than the audio lag.
 * Sound reports only enter events in the mix, stamped with the current track frame, and are
 * ignored unless a recording is listening. Stopping writes the remaining frames and evens out the
 * track.
 */
#include "record/Recorder.h"

#include <chrono>

int64_t SteadyRecordingClock::nowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Recorder::Recorder(const RecordingClock& clock, int64_t audioLagNs)
    : clock_(clock), audioLagNs_(audioLagNs) {}

Recorder::~Recorder() {
    if (isRecording()) stop();
}

bool Recorder::start(const VideoFile::Setup& setup) {
    if (isRecording()) stop();
    setup_ = setup;
    frames_ = mixed_ = 0;
    last_ = QImage();
    mix_ = std::make_unique<SoundMix>();
    if (!file_.open(setup)) return false;
    origin_.store(clock_.nowNs());
    // Set last, so a thread that sees it true also finds the new mix and the origin in place.
    listening_.store(true);
    return true;
}

int64_t Recorder::nowFrame() const { return SoundMix::frameAt(clock_.nowNs() - origin_.load()); }

void Recorder::writeFramesUntil(int64_t ns, const QImage& image, bool atNs) {
    // Frame n is due at n / fps; the last one at `ns` itself only when asked.
    const int64_t scaled = ns * setup_.fps;
    // At 30 fps and 100 ms, scaled is 3'000'000'000: frames 0 to 3 are due with atNs, but only 0
    // to 2 without it, which is exactly 100 ms of video.
    const int64_t due = scaled / 1'000'000'000 - (!atNs && scaled % 1'000'000'000 == 0 ? 1 : 0);
    while (frames_ <= due && !image.isNull()) {
        // The counter moves only on success, so a later call tries the same frame again.
        if (!file_.pushPicture(image, frames_)) break;
        ++frames_;
    }
}

void Recorder::mixUntil(int64_t trackFrame) {
    // A tenth of a second at a time keeps the buffer small however far the track is behind; each
    // track frame takes two samples.
    constexpr int64_t kChunk = SoundMix::kRate / 10;
    while (mixed_ < trackFrame) {
        const int64_t count = std::min(kChunk, trackFrame - mixed_);
        buffer_.resize(size_t(count) * 2);
        mix_->mix(mixed_, count, buffer_.data());
        if (!file_.pushSamples(buffer_.data(), count, mixed_)) break;
        mixed_ += count;
    }
}

void Recorder::picture(const QImage& image) {
    if (!isRecording()) return;
    last_ = image;
    const int64_t now = clock_.nowNs() - origin_.load();
    writeFramesUntil(now, image, true);
    const int64_t videoEnd = frames_ * SoundMix::kRate / setup_.fps;
    mixUntil(std::min(videoEnd, SoundMix::frameAt(now - audioLagNs_)));
}

bool Recorder::stop() {
    if (!isRecording()) return false;
    // Cleared before the last mixing, so plays reported from here on no longer enter the track.
    listening_.store(false);
    // The file ends at the stop: a frame due then would lie beyond it.
    writeFramesUntil(clock_.nowNs() - origin_.load(), last_, false);
    // The lag no longer applies: the track is mixed right up to the end of the last frame.
    mixUntil(frames_ * SoundMix::kRate / setup_.fps);
    return file_.finish();
}

void Recorder::soundStarted(SoundChannel channel, const QString& file) {
    if (!listening_.load()) return;
    mix_->start(int(channel), nowFrame(), decoder_.sound(file));
}

void Recorder::channelClosed(SoundChannel channel) {
    if (listening_.load()) mix_->stop(int(channel), nowFrame());
}

void Recorder::speechBegun(int sampleRate) {
    if (listening_.load()) mix_->beginStream(nowFrame(), sampleRate);
}

void Recorder::speechSamples(const int16_t* samples, int count) {
    if (listening_.load()) mix_->appendStream(samples, count);
}

void Recorder::speechStopped() {
    if (listening_.load()) mix_->stop(0, nowFrame());
}
