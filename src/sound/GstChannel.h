#pragma once

#include <gst/gst.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <optional>

#include "MediaCommand.h"

// One sound channel: a playbin that holds one file at a time. The playbin is
// kept from one open to the next, since building it anew costs more than a
// key click may wait; a closed channel even stays loaded (paused, silent) for a
// moment, so the same key pressed again reopens at once. Bus messages arrive on
// GStreamer's threads and are handed to the GUI thread.
class GstChannel : public QObject {
    Q_OBJECT
  public:
    // An empty sink factory means the real-time null sink.
    explicit GstChannel(const QString& sinkFactory, QObject* parent = nullptr);
    ~GstChannel() override;

    // Loads and prerolls the file; an answer of MediaCommandError.
    int open(const QString& path, MediaCommand::DeviceType type);
    void close();
    bool isOpen() const { return open_; }

    void stop();
    // Starts playing (from the given time when set); with wait, returns when
    // the sound has ended, running a nested event loop without user input.
    int play(std::optional<qint64> fromMs, bool wait);

    bool isPlaying() const;
    qint64 positionMs() const;
    // Buffers the null sink has rendered so far (0 on a sound device).
    int64_t renderedBuffers() const { return rendered_.load(); }
    // Steady-clock nanoseconds of the first buffer rendered since the last
    // play, or 0 while none has been (null sink only).
    int64_t firstRenderSincePlayNs() const { return firstRenderNs_.load(); }

  signals:
    // Posted for each end of stream, failure or close; waiting loops recheck.
    void finishedOrClosed();

  private:
    struct FileStamp {
        QString path;
        MediaCommand::DeviceType type = MediaCommand::DeviceType::WaveAudio;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path, MediaCommand::DeviceType type);

    bool ensurePipeline();
    bool reopenLoaded(const FileStamp& stamp);
    void release();
    void waitForEnd(uint64_t generation);
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static void onHandoff(GstElement* sink, GstBuffer* buffer, GstPad* pad, gpointer self);
    static void onElementSetup(GstElement* playbin, GstElement* element, gpointer self);

    QString sinkFactory_;
    GstElement* playbin_ = nullptr;
    bool open_ = false;
    bool loaded_ = false;  // prerolled or playing: open, or closed but kept loaded
    FileStamp loadedFile_;
    QTimer releaseTimer_;
    bool atStart_ = false;  // prerolled at the beginning, never played since
    std::atomic<uint64_t> playGeneration_{0};
    std::atomic<uint64_t> endedGeneration_{0};
    std::atomic<int64_t> rendered_{0};
    std::atomic<int64_t> firstRenderNs_{0};
};
