#pragma once

#include <gst/gst.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "sound/MediaCommand.h"

// One sound channel, holding one file at a time. Building a playbin and its
// decoders anew costs more than a key click may wait, so the channel keeps two
// playbins, each with the last file it played still loaded (paused, silent) for
// a few seconds after use: the key sound and the route-setting sound, taking
// turns on one channel, both reopen at once. A sound that has ended or been
// closed is set back to READY in the background, so the next press only
// prerolls it (a new stream on a sound server) and sets it playing. Every
// state change that can wait on a sound server or device runs off the GUI
// thread, which waits for it a bounded while only. Bus messages arrive on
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
    // whenEnded (without wait) is called from the event loop once the play has
    // ended, stopped, been replaced or closed, or was given up as stalled.
    int play(std::optional<qint64> fromMs, bool wait, std::function<void()> whenEnded = {});

    bool isPlaying() const;
    qint64 positionMs() const;
    qint64 durationMs() const;  // of the open file; -1 when not known
    // Buffers the null sink has rendered so far (0 on a sound device).
    int64_t renderedBuffers() const { return rendered_.load(); }
    // Steady-clock nanoseconds of the first buffer rendered since the last
    // play (on a device sink: the sink starting to play), or 0 while none has been.
    int64_t firstRenderSincePlayNs() const { return firstRenderNs_.load(); }

    // Plays given up because their sound stood still (pipelines rebuilt since).
    int stalls() const { return stalls_; }
    // Sounds played once more on a new pipeline after their play stalled.
    int replaysAfterStall() const { return replays_; }

  signals:
    // Emitted for each end of stream, failure, stop, close or new play; waiting loops recheck.
    void finishedOrClosed();

  private:
    struct FileStamp {
        QString path;
        MediaCommand::DeviceType type = MediaCommand::DeviceType::WaveAudio;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    // A preroll running on a thread of its own.
    struct Preparation {
        std::mutex mutex;
        std::condition_variable done;
        bool running = true;
        bool prerolled = false;
        int64_t finishedNs = 0;
    };
    enum class Readiness { Prerolled, Failed, Overdue };
    // One playbin and the file it has loaded.
    struct Slot {
        GstChannel* channel = nullptr;
        int index = 0;
        GstElement* playbin = nullptr;
        // The playbin's audio sink when it is a device's: its start to
        // PLAYING is when it renders the prerolled first buffer. Not owned.
        std::atomic<GstElement*> deviceSink{nullptr};
        bool loaded = false;
        bool atStart = false;  // prerolled at the beginning, never played since
        int64_t prerolledNs = 0;
        std::shared_ptr<Preparation> preparation;  // the last one started, until awaited
        FileStamp file;
        uint64_t lastUsed = 0;
        QTimer releaseTimer;
    };
    static FileStamp stampOf(const QString& path, MediaCommand::DeviceType type);

    bool ensurePlaybin(Slot& slot);
    bool setFile(Slot& slot, const FileStamp& file);
    // Sets the playbin to READY, and to PAUSED with its first buffer when asked, off this thread.
    void prepare(Slot& slot, GstState target);
    // Waits at most limitMs for the slot's preroll; an overdue one is still running.
    Readiness awaitPreparation(Slot& slot, int limitMs);
    // A state change run off this thread and waited for a bounded while; a
    // pipeline that does not finish it in time is discarded.
    // fromPreroll: a play straight from a fresh preroll, which runs at once.
    bool changeState(Slot& slot, GstState state, bool fromPreroll = false);
    // Prerolls a loaded file at its start (afresh: even when it stands there).
    bool reopenLoaded(Slot& slot, bool afresh = false);
    int load(Slot& slot, const FileStamp& file);
    bool hasAudio(Slot& slot) const;
    void rearmAfterEnd(int index, uint64_t generation);
    void replayAfterStall(Slot& slot, const FileStamp& file);
    void checkReplay();
    Slot* current() const;
    // Starts the play and answers its generation; a play given up at once has ended then.
    uint64_t start(std::optional<qint64> fromMs);
    // Calls done once the play has ended, at most lengthMs and a margin (when
    // known) from now: a play still going then is given up as stalled.
    void awaitEnd(uint64_t generation, qint64 lengthMs, std::function<void()> done);
    bool awaitedEndReached() const;
    void checkAwaitedEnd();
    void awaitedEndOverdue();
    // The same, blocking in a nested event loop.
    void waitForEnd(uint64_t generation, qint64 lengthMs);
    // Tears the slot's pipeline down off the GUI thread; the slot is empty then.
    void discard(Slot& slot);
    bool stalled();
    void giveUpStalledPlay();
    void checkProgress();
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer slot);
    static void onHandoff(GstElement* sink, GstBuffer* buffer, GstPad* pad, gpointer slot);
    static void onElementSetup(GstElement* playbin, GstElement* element, gpointer slot);

    QString sinkFactory_;
    std::array<std::unique_ptr<Slot>, 2> slots_;
    std::atomic<int> current_{-1};  // the slot that plays; read on streaming threads
    uint64_t useCounter_ = 0;
    bool open_ = false;
    std::atomic<uint64_t> playGeneration_{0};
    std::atomic<uint64_t> endedGeneration_{0};
    std::atomic<int64_t> rendered_{0};
    std::atomic<int64_t> firstRenderNs_{0};
    QTimer watch_;  // looks for progress while a sound plays
    QElapsedTimer progress_;
    qint64 lastPosition_ = -2;
    int stalls_ = 0;
    int replays_ = 0;
    int replaysLeft_ = 0;     // for the sound now open
    int pendingReplay_ = -1;  // the slot being made ready to play a stalled sound again
    QTimer replayWatch_;
    std::function<void()> whenEnded_;  // of the awaited play
    uint64_t awaitedGeneration_ = 0;
    QTimer endDeadline_;
};
