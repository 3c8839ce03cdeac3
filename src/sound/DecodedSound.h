#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstCaps GstCaps;

// A sound file decoded into memory in the one sample format every channel's
// output takes, so that a press only hands samples to an output already
// playing. Decoding runs on GStreamer's threads as fast as it goes; a play may
// begin before the end of a long file is decoded.
class DecodedSound {
  public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;  // interleaved 16-bit samples

    // That format, for the outputs.
    static GstCaps* caps();

    // Starts decoding the file; nullptr when the decoder cannot be built.
    static std::shared_ptr<DecodedSound> start(const QString& path);
    ~DecodedSound();
    DecodedSound(const DecodedSound&) = delete;
    DecodedSound& operator=(const DecodedSound&) = delete;

    enum class State { Decoding, Complete, Failed };
    // Waits at most limitMs until the file is decoded, failed, or has at least
    // `enough` frames ready.
    State await(int64_t enough, int limitMs);

    // Whether the file holds sound at all (a picture decodes to nothing).
    bool hasAudio() const;
    bool complete() const;
    bool decoding() const;
    int64_t frames() const;  // decoded so far
    // Exact once complete; before that the decoder's estimate, or -1.
    int64_t durationMs() const;
    // Copies up to `count` frames from `from` on; answers how many.
    int64_t copy(int64_t from, int64_t count, int16_t* out) const;

    // Called (from a decoding thread) whenever more frames are ready or the
    // decoding has ended. Only one listener: a sound plays on one channel.
    void setListener(std::function<void()> listener);

  private:
    DecodedSound() = default;
    void append(const int16_t* samples, int64_t frameCount);
    void finish(bool failed);
    void notify();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int16_t> samples_;
    State state_ = State::Decoding;
    bool hasAudio_ = false;
    int64_t estimatedMs_ = -1;
    GstElement* decoder_ = nullptr;  // until the decoding ends
    std::function<void()> listener_;

    struct Callbacks;
};
