#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class DecodedSound;
typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;

// A channel's way to the sound device: samples handed to an appsrc, through
// audioconvert and audioresample, to the sink, kept playing for the channel's
// life. A sound server's stream is made once, when the output starts, not at
// each press; while nothing plays, nothing is fed and the sink stays silent.
// Each play is fed in short blocks, so a play that replaces another drops
// what was queued of it, and is followed by a silent block marked as its end
// (GST_BUFFER_FLAG_MARKER): when that reaches the sink, the play's sound has
// all gone to the device.
class SoundOutput : public std::enable_shared_from_this<SoundOutput> {
  public:
    // An empty sink factory means the real-time null sink. nullptr when an
    // element is missing.
    static std::shared_ptr<SoundOutput> make(const QString& sinkFactory);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // A device's sink, which may wait on a server or a device; the null sink never does.
    bool device() const { return device_; }

    // Sets the output playing and feeds it a moment of silence, which makes
    // the sound server's stream (on a worker for a device's sink).
    void start();
    // Waits at most limitMs until that silence has reached the sink.
    bool awaitReady(int limitMs);
    bool failed() const { return failed_.load(); }

    // Feeds the sound from the frame on, as play `play` (never 0); whatever
    // was fed of another play and not yet taken by the sink is dropped.
    void play(uint64_t play, const std::shared_ptr<DecodedSound>& sound, int64_t fromFrame);
    // Feeds nothing more.
    void silence();

    // Called on a streaming thread when the play's last sample has gone to
    // the sink, with how long the device holds it yet (ns). Cleared before
    // the listener goes.
    void setEndListener(std::function<void(uint64_t play, int64_t heldNs)> listener);

    // Frames of the play the sink has taken so far.
    int64_t consumedFrames() const { return consumed_.load(); }
    // Steady-clock ns of the play's first buffer at the sink; 0 while none has come.
    int64_t firstBufferNs() const { return firstNs_.load(); }
    // Buffers the null sink has rendered (0 on a device's sink).
    int64_t renderedBuffers() const { return rendered_.load(); }

  private:
    explicit SoundOutput(bool device) : device_(device) {}
    void feed();
    // A block at the next time: of the sound, of silence, or the gap that ends a play.
    enum class Block { Sound, Silence, End };
    GstBuffer* makeBlock(Block kind, int64_t frames, uint64_t play);
    uint64_t runningTimeNow() const;
    // What a device's sink has taken and not yet played, in ns.
    int64_t heldNs() const;

    struct Callbacks;

    const bool device_;
    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;  // not owned
    GstElement* sink_ = nullptr;    // not owned

    std::mutex feedMutex_;  // the play being fed
    std::shared_ptr<DecodedSound> sound_;
    uint64_t fedPlay_ = 0;
    int64_t nextFrame_ = 0;
    uint64_t nextPts_ = 0;
    bool gapFed_ = true;

    std::atomic<uint64_t> play_{0};       // the play whose blocks pass; 0: none
    std::atomic<uint64_t> passed_{0};     // the play of the block the source let through last
    std::atomic<bool> passedEnd_{false};  // and whether it ends that play
    std::atomic<int64_t> consumed_{0};
    std::atomic<int64_t> firstNs_{0};
    std::atomic<int64_t> rendered_{0};
    std::atomic<bool> failed_{false};

    std::mutex readyMutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;

    std::mutex listenerMutex_;
    std::function<void(uint64_t, int64_t)> endListener_;
};
