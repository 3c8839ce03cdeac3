#pragma once

#include <gst/gst.h>

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

class PlayListener;

// The sound channel of the speech: raw samples pushed in as they are made,
// played on a pipeline of its own (appsrc into the sound device or the
// real-time null sink), so speech and the four sound channels overlap.
// Each piece of speech has an id; pushes of a piece that has been stopped or
// replaced are refused. Every member may be called from any thread;
// finished() is delivered on the channel's own thread.
class SpeechChannel : public QObject {
    Q_OBJECT
  public:
    // An empty sink factory means the real-time null sink.
    explicit SpeechChannel(const QString& sinkFactory, QObject* parent = nullptr);
    ~SpeechChannel() override;
    SpeechChannel(const SpeechChannel&) = delete;
    SpeechChannel& operator=(const SpeechChannel&) = delete;

    bool isUsable() const { return pipeline_ != nullptr; }

    // Starts a new piece of mono 16-bit speech; any other piece ends at once.
    bool begin(uint64_t id, int sampleRate);
    // False once the piece has been stopped or replaced.
    bool push(uint64_t id, const int16_t* samples, int count);
    // No more samples of the piece; finished() follows when it has been played.
    void end(uint64_t id);
    // Silent at once.
    void stop();

    // Milliseconds of the piece pushed but not yet taken by the player.
    int queuedMs() const;

    // Where each piece's start, samples and stop are told as well; null: nowhere.
    void setReport(PlayListener* report) { report_ = report; }

    // Samples the null sink has rendered since the last begin (0 on a sound device).
    int64_t renderedSamples() const { return rendered_.load(); }
    // Steady-clock nanoseconds of the first buffer rendered since the last
    // begin, or 0 while none has been (null sink only).
    int64_t firstRenderNs() const { return firstRenderNs_.load(); }

  signals:
    void finished(quint64 id);

  private:
    static void onHandoff(GstElement* sink, GstBuffer* buffer, GstPad* pad, gpointer self);
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer self);

    mutable std::mutex mutex_;
    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;
    // Written under the mutex; read without it by the bus handler, which state
    // changes made under the mutex may call.
    std::atomic<uint64_t> activeId_{0};  // 0: none
    int sampleRate_ = 0;
    uint64_t pushedSamples_ = 0;
    std::atomic<int64_t> rendered_{0};
    std::atomic<int64_t> firstRenderNs_{0};
    PlayListener* report_ = nullptr;
};
