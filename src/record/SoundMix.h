#pragma once

#include <QString>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

// Decoded sound: interleaved stereo 16-bit samples at the track's rate.
struct Pcm {
    std::vector<int16_t> samples;
    int64_t frames() const { return int64_t(samples.size()) / 2; }
};
using PcmFuture = std::shared_future<std::shared_ptr<const Pcm>>;

// The recording's one audio track: every sound placed at the time it started,
// each voice (a sound channel, or the speech) holding one sound at a time, as
// the players do. Times are sample frames of the track since its start. Every
// member may be called from any thread.
class SoundMix {
  public:
    static constexpr int kRate = 48000;
    static constexpr int kVoices = 5;  // 0: speech, 1 to 4: the sound channels

    static int64_t frameAt(int64_t ns) { return ns * kRate / 1'000'000'000; }

    // A decoded sound starts on the voice; the voice's sound before ends.
    void start(int voice, int64_t atFrame, PcmFuture sound);
    // The voice's sound ends.
    void stop(int voice, int64_t atFrame);
    // Speech as it is made: a new piece of mono samples at their own rate on
    // voice 0, its samples appended in order.
    void beginStream(int64_t atFrame, int sampleRate);
    void appendStream(const int16_t* samples, int count);

    // The track's samples [from, from + count), stereo interleaved, into out.
    // Sounds wholly before `from` are dropped: the track is read forward.
    void mix(int64_t from, int64_t count, int16_t* out);

  private:
    struct Stream {
        int rate = 0;
        std::vector<int16_t> mono;
    };
    struct Segment {
        int voice = 0;
        int64_t begin = 0;
        int64_t end = INT64_MAX;
        PcmFuture sound;                 // a file's sound, or
        std::shared_ptr<Stream> stream;  // speech
        int64_t length() const;          // in frames of the track; may still grow
    };
    void endVoice(int voice, int64_t atFrame);

    std::mutex mutex_;
    std::vector<Segment> segments_;
    std::shared_ptr<Stream> open_;  // the speech being appended to
};
