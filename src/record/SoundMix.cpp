/*
 * Places sounds on one stereo track and renders stretches of it on demand. start and beginStream
 * add a segment with an open end after cutting whatever the voice still held. mix sums the
 * segments that overlap the wanted stretch and then forgets the finished ones, so its calls must
 * move forward in time. One mutex guards both the segment list and the open speech piece.
 */
#include "record/SoundMix.h"

#include <algorithm>
#include <cmath>

int64_t SoundMix::Segment::length() const {
    // 100 samples at 24000 Hz last 100 * 48000 / 24000 = 200 frames.
    if (stream) return int64_t(stream->mono.size()) * kRate / stream->rate;
    // get() waits until the decoding is done; a null result counts as no sound.
    const std::shared_ptr<const Pcm>& pcm = sound.get();
    return pcm ? pcm->frames() : 0;
}

// A segment that begins after atFrame becomes empty instead of getting an end before its begin.
void SoundMix::endVoice(int voice, int64_t atFrame) {
    for (Segment& s : segments_)
        if (s.voice == voice && s.end > atFrame) s.end = std::max(s.begin, atFrame);
}

void SoundMix::start(int voice, int64_t atFrame, PcmFuture sound) {
    std::lock_guard lock(mutex_);
    endVoice(voice, atFrame);
    segments_.push_back({voice, atFrame, INT64_MAX, std::move(sound), nullptr});
}

void SoundMix::stop(int voice, int64_t atFrame) {
    std::lock_guard lock(mutex_);
    endVoice(voice, atFrame);
    if (voice == 0) open_.reset();
}

void SoundMix::beginStream(int64_t atFrame, int sampleRate) {
    std::lock_guard lock(mutex_);
    endVoice(0, atFrame);
    open_.reset();
    if (sampleRate <= 0) return;
    open_ = std::make_shared<Stream>();
    open_->rate = sampleRate;
    segments_.push_back({0, atFrame, INT64_MAX, {}, open_});
}

void SoundMix::appendStream(const int16_t* samples, int count) {
    std::lock_guard lock(mutex_);
    if (open_ && count > 0) open_->mono.insert(open_->mono.end(), samples, samples + count);
}

void SoundMix::mix(int64_t from, int64_t count, int16_t* out) {
    std::vector<int32_t> sum(size_t(count) * 2, 0);
    std::lock_guard lock(mutex_);
    for (const Segment& s : segments_) {
        const int64_t begin = std::max(from, s.begin);
        const int64_t end = std::min({from + count, s.end, s.begin + s.length()});
        for (int64_t f = begin; f < end; ++f) {
            const int64_t at = f - s.begin;
            int32_t left, right;
            if (s.stream) {
                // Speech at its own rate, read with linear interpolation.
                const double pos = double(at) * s.stream->rate / kRate;
                const size_t i = size_t(pos);
                const double frac = pos - double(i);
                const int16_t a = s.stream->mono[i];
                // The last sample has no successor and is held: with 100 samples at 24000 Hz,
                // frame 199 reads position 99.5 and stays at sample 99.
                const int16_t b = i + 1 < s.stream->mono.size() ? s.stream->mono[i + 1] : a;
                left = right = int32_t(std::lround(a + (b - a) * frac));
            } else {
                const Pcm& pcm = *s.sound.get();
                left = pcm.samples[size_t(at) * 2];
                right = pcm.samples[size_t(at) * 2 + 1];
            }
            sum[size_t(f - from) * 2] += left;
            sum[size_t(f - from) * 2 + 1] += right;
        }
    }
    // The sum is kept in 32 bits and clipped only here, so 30000 + 10000 gives 32767 instead of
    // wrapping.
    for (size_t i = 0; i < sum.size(); ++i) out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
    // A speech piece still being made may still grow; everything else that
    // ends before the next read is done with.
    std::erase_if(segments_, [&](const Segment& s) {
        const bool growing = s.stream && s.stream == open_ && s.end == INT64_MAX;
        return !growing && std::min(s.end, s.begin + s.length()) <= from + count;
    });
}
