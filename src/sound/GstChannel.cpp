#include "sound/GstChannel.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "sound/AudioOutput.h"
#include "sound/MediaCommandSink.h"

namespace {

constexpr int kPlayFlagAudio = 0x2;  // playbin: audio only, no video or subtitles
constexpr GstClockTime kPrerollTimeout = 5 * GST_SECOND;  // on a worker
constexpr int kWatchIntervalMs = 50;
// A play whose clock stands still this long (no end either) has stalled: its
// pipeline is given up and the sound is played once more on a new one. A
// sound server shared with other streams can hold a healthy play's clock for
// a few hundred milliseconds, so the bound leaves room for that; a waited
// play past its length and margin is given up at once (see waitForEnd).
constexpr int kStallLimitMs = 1500;
constexpr int kReplaysAfterStall = 1;
constexpr int kWaitMarginMs = 500;       // a waited sound holds at most its length and this
constexpr int kGiveUpAllowanceMs = 150;  // of that margin, kept for giving a stalled play up
// The GUI thread waits at most this long for a play, stop or close, or for a
// sound made ready in the background; a pipeline slower than that is given up.
constexpr int kStateChangeLimitMs = 300;
constexpr int kLoadLimitMs = 5000;   // a new file's preroll (a soundfont takes a while)
constexpr int kFreshPrerollMs = 20;  // a device sink's preroll older than this is made again
constexpr int kKeepLoadedMs = 3000;  // how long an unused playbin keeps its file loaded

// State changes and teardowns run on threads of their own, as a stalled sink
// may hold them a long while; a channel's end waits a bounded while for them,
// so that none is still inside GStreamer when the process exits.
struct Workers {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};
Workers& workers() {
    static Workers* w = new Workers;  // never destroyed: a thread may outlive exit's wait
    return *w;
}
constexpr auto kWorkersWait = std::chrono::seconds(2);

// Runs the work on the pipeline on a thread of its own, which holds a reference.
void startWork(GstElement* pipeline, std::function<void(GstElement*)> work) {
    gst_object_ref(pipeline);
    {
        std::lock_guard lock(workers().mutex);
        ++workers().running;
    }
    std::thread([pipeline, work = std::move(work)] {
        work(pipeline);
        gst_object_unref(pipeline);
        Workers& w = workers();
        std::lock_guard lock(w.mutex);
        --w.running;
        w.done.notify_all();
    }).detach();
}

// The same, waited for at most limitMs; false while it still runs then.
bool runBounded(GstElement* pipeline, std::function<void(GstElement*)> work, int limitMs) {
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    const auto done = std::make_shared<Done>();
    startWork(pipeline, [work = std::move(work), done](GstElement* p) {
        work(p);
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->cv.notify_all();
    });
    std::unique_lock lock(done->mutex);
    return done->cv.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return done->done; });
}

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The device types check the file's own signature, as each plays one kind of file.
bool fitsDeviceType(const QString& path, MediaCommand::DeviceType type) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(14);
    // A tune with a division of zero ticks has no time base: it would play on for
    // ever, and a waited play would never return.
    const bool tune = head.startsWith("MThd");
    if (tune && (head.size() < 14 || (head[12] == 0 && head[13] == 0))) return false;
    if (type == MediaCommand::DeviceType::MpegVideo) return true;  // whatever decodes
    const bool riff = head.size() >= 12 && head.startsWith("RIFF");
    if (type == MediaCommand::DeviceType::WaveAudio) return riff && head.mid(8, 4) == "WAVE";
    return tune || (riff && head.mid(8, 4) == "RMID");
}

// A flushing seek to the exact time, not to the nearest key frame.
bool seekTo(GstElement* playbin, gint64 positionNs) {
    return gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                   GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                   positionNs);
}

}  // namespace

GstChannel::GstChannel(const QString& sinkFactory, QObject* parent)
    : QObject(parent), sinkFactory_(sinkFactory) {
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &GstChannel::checkProgress);
    replayWatch_.setInterval(kWatchIntervalMs);
    connect(&replayWatch_, &QTimer::timeout, this, &GstChannel::checkReplay);
    endDeadline_.setSingleShot(true);
    connect(&endDeadline_, &QTimer::timeout, this, &GstChannel::awaitedEndOverdue);
    connect(this, &GstChannel::finishedOrClosed, this, &GstChannel::checkAwaitedEnd);
    for (int i = 0; i < int(slots_.size()); ++i) {
        slots_[i] = std::make_unique<Slot>();
        Slot& slot = *slots_[i];
        slot.channel = this;
        slot.index = i;
        slot.releaseTimer.setSingleShot(true);
        slot.releaseTimer.setInterval(kKeepLoadedMs);
        connect(&slot.releaseTimer, &QTimer::timeout, this, [this, &slot] {
            if ((current_.load() != slot.index || !open_) && pendingReplay_ != slot.index)
                discard(slot);
        });
    }
}

GstChannel::~GstChannel() {
    for (const auto& slot : slots_) discard(*slot);
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    w.done.wait_for(lock, kWorkersWait, [&w] { return w.running == 0; });
}

GstChannel::FileStamp GstChannel::stampOf(const QString& path, MediaCommand::DeviceType type) {
    const QFileInfo info(path);
    return FileStamp{info.absoluteFilePath(), type, info.size(), info.lastModified()};
}

GstChannel::Slot* GstChannel::current() const {
    const int i = current_.load();
    return i < 0 ? nullptr : slots_[size_t(i)].get();
}

bool GstChannel::ensurePlaybin(Slot& slot) {
    if (slot.playbin) return true;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return false;
    GstElement* sink = AudioOutput::makeSink(sinkFactory_);
    if (!sink) {
        gst_object_unref(playbin);
        return false;
    }
    if (AudioOutput::isNullSink(sink))
        g_signal_connect(sink, "handoff", G_CALLBACK(&GstChannel::onHandoff), &slot);
    else
        slot.deviceSink = sink;
    g_object_set(playbin, "audio-sink", sink, "flags", kPlayFlagAudio, nullptr);
    // A video file given as a sound still has its video stream looked at; left to
    // itself, playbin would try the installed video sinks, and some of them crash
    // without a display of their kind. A sink of our own that takes anything stops that.
    if (GstElement* video = gst_element_factory_make("fakesink", nullptr)) {
        g_object_set(video, "sync", FALSE, nullptr);
        g_object_set(playbin, "video-sink", video, nullptr);
    }
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&GstChannel::onElementSetup), &slot);
    // The system clock, not the sound server's: a sound prerolled a while
    // before its play would otherwise be written as far ahead of the server's
    // stream as the server's clock has run meanwhile, and be heard that late.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(playbin), clock);
    gst_object_unref(clock);
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &GstChannel::onBusMessage, &slot, nullptr);
    gst_object_unref(bus);
    slot.playbin = playbin;
    return true;
}

bool GstChannel::setFile(Slot& slot, const FileStamp& file) {
    if (!ensurePlaybin(slot)) return false;
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(file.path).constData(), &error);
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    g_object_set(slot.playbin, "uri", uri, nullptr);
    g_free(uri);
    slot.file = file;
    return true;
}

void GstChannel::prepare(Slot& slot, GstState target) {
    slot.atStart = false;
    const auto preparation = std::make_shared<Preparation>();
    slot.preparation = preparation;
    const auto work = [preparation, target](GstElement* playbin) {
        // Through READY, not a flushing seek back to the start: on a sound
        // server a flushed and replayed stream stays silent (its buffer
        // overflows), while READY gives the sink a new stream.
        gst_element_set_state(playbin, GST_STATE_READY);
        bool prerolled = false;
        if (target == GST_STATE_PAUSED) {
            gst_element_set_state(playbin, GST_STATE_PAUSED);
            GstState state = GST_STATE_NULL;
            const GstStateChangeReturn result =
                gst_element_get_state(playbin, &state, nullptr, kPrerollTimeout);
            prerolled = result != GST_STATE_CHANGE_FAILURE && result != GST_STATE_CHANGE_ASYNC &&
                        state == GST_STATE_PAUSED;
        }
        std::lock_guard lock(preparation->mutex);
        preparation->prerolled = prerolled;
        preparation->finishedNs = steadyNowNs();
        preparation->running = false;
        preparation->done.notify_all();
    };
    // The null sink never waits on anything outside the process: at once.
    if (slot.deviceSink.load())
        startWork(slot.playbin, work);
    else
        work(slot.playbin);
}

GstChannel::Readiness GstChannel::awaitPreparation(Slot& slot, int limitMs) {
    if (!slot.preparation) return slot.atStart ? Readiness::Prerolled : Readiness::Failed;
    Preparation& p = *slot.preparation;
    std::unique_lock lock(p.mutex);
    if (!p.done.wait_for(lock, std::chrono::milliseconds(limitMs), [&p] { return !p.running; }))
        return Readiness::Overdue;
    slot.atStart = p.prerolled;
    slot.prerolledNs = p.finishedNs;
    lock.unlock();
    slot.preparation.reset();
    return slot.atStart ? Readiness::Prerolled : Readiness::Failed;
}

bool GstChannel::changeState(Slot& slot, GstState state, bool fromPreroll) {
    if (slot.preparation && awaitPreparation(slot, kStateChangeLimitMs) == Readiness::Overdue) {
        discard(slot);
        return false;
    }
    // The null sink never waits on anything outside the process, and a
    // prerolled sink starts playing without waiting on its server (it writes
    // on its streaming thread): at once, sparing the press a thread's start.
    if (!slot.deviceSink.load() || (state == GST_STATE_PLAYING && fromPreroll)) {
        gst_element_set_state(slot.playbin, state);
        return true;
    }
    const bool done = runBounded(
        slot.playbin, [state](GstElement* playbin) { gst_element_set_state(playbin, state); },
        kStateChangeLimitMs);
    if (!done) discard(slot);
    return done;
}

bool GstChannel::reopenLoaded(Slot& slot, bool afresh) {
    // Set back to READY in the background when it ended or was closed (a
    // sound server's stream is gone then); prerolled just before its play, as
    // the sink's clock runs from its preroll on and a sound prerolled long
    // before would be written that far ahead on the server.
    if (awaitPreparation(slot, kStateChangeLimitMs) == Readiness::Overdue) return false;
    if (slot.atStart && !afresh) return true;
    prepare(slot, GST_STATE_PAUSED);
    return awaitPreparation(slot, kStateChangeLimitMs) == Readiness::Prerolled;
}

bool GstChannel::hasAudio(Slot& slot) const {
    // A picture or a video without sound prerolls as well, yet is no sound.
    gint audioStreams = 0;
    g_object_get(slot.playbin, "n-audio", &audioStreams, nullptr);
    return audioStreams > 0;
}

int GstChannel::load(Slot& slot, const FileStamp& file) {
    discard(slot);
    if (!ensurePlaybin(slot)) return MediaNoFramework;
    if (!setFile(slot, file)) return MediaFileNotFound;
    // "open ... wait": back only when the first buffer is ready at the sink, or
    // the file turned out not to play.
    prepare(slot, GST_STATE_PAUSED);
    if (awaitPreparation(slot, kLoadLimitMs) != Readiness::Prerolled || !hasAudio(slot)) {
        discard(slot);
        return MediaCannotPlayFile;
    }
    slot.loaded = true;
    return MediaOk;
}

void GstChannel::discard(Slot& slot) {
    slot.releaseTimer.stop();
    slot.loaded = false;
    slot.atStart = false;
    slot.preparation.reset();
    GstElement* playbin = std::exchange(slot.playbin, nullptr);
    if (!playbin) return;
    slot.deviceSink = nullptr;
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    g_signal_handlers_disconnect_by_data(playbin, &slot);
    GstElement* sink = nullptr;
    g_object_get(playbin, "audio-sink", &sink, nullptr);
    if (sink) {
        g_signal_handlers_disconnect_by_data(sink, &slot);
        gst_object_unref(sink);
    }
    // A stalled sink may hold its state change a long while: off this thread.
    startWork(playbin, [](GstElement* p) { gst_element_set_state(p, GST_STATE_NULL); });
    gst_object_unref(playbin);
}

bool GstChannel::stalled() {
    if (!open_ || endedGeneration_.load() == playGeneration_.load()) return false;
    const qint64 position = positionMs();
    if (position != lastPosition_) {
        lastPosition_ = position;
        progress_.start();
        return false;
    }
    return progress_.elapsed() >= kStallLimitMs;
}

void GstChannel::giveUpStalledPlay() {
    watch_.stop();
    Slot* slot = current();
    open_ = false;
    endedGeneration_ = playGeneration_.load();
    const bool again = slot && replaysLeft_ > 0 && !slot->file.path.isEmpty();
    const FileStamp file = slot ? slot->file : FileStamp{};
    if (slot) discard(*slot);
    ++stalls_;
    emit finishedOrClosed();
    if (again) {
        --replaysLeft_;
        replayAfterStall(*slot, file);
    }
}

void GstChannel::replayAfterStall(Slot& slot, const FileStamp& file) {
    // Never left silent: the sound plays once more on a new pipeline, as soon
    // as that is ready, unless another sound is opened on the channel first.
    if (!setFile(slot, file)) return;
    prepare(slot, GST_STATE_PAUSED);
    slot.loaded = true;
    pendingReplay_ = slot.index;
    replayWatch_.start();
}

void GstChannel::checkReplay() {
    if (pendingReplay_ < 0) {
        replayWatch_.stop();
        return;
    }
    Slot& slot = *slots_[size_t(pendingReplay_)];
    const Readiness readiness = awaitPreparation(slot, 0);
    if (readiness == Readiness::Overdue) return;
    pendingReplay_ = -1;
    replayWatch_.stop();
    // Prerolled once the sink answered again; prerolled afresh for its play,
    // as a stream set up while the sink stood still may not run at once.
    if (readiness != Readiness::Prerolled || !hasAudio(slot) || !reopenLoaded(slot, true)) {
        discard(slot);
        return;
    }
    slot.lastUsed = ++useCounter_;
    current_ = slot.index;
    open_ = true;
    ++replays_;
    play(std::nullopt, false);
}

void GstChannel::checkProgress() {
    if (!open_ || endedGeneration_.load() == playGeneration_.load()) {
        watch_.stop();
        return;
    }
    if (stalled()) giveUpStalledPlay();
}

void GstChannel::rearmAfterEnd(int index, uint64_t generation) {
    Slot& slot = *slots_[size_t(index)];
    if (current_.load() != index || playGeneration_.load() != generation || !slot.playbin ||
        slot.preparation || slot.atStart)
        return;
    prepare(slot, GST_STATE_READY);
}

int GstChannel::open(const QString& path, MediaCommand::DeviceType type) {
    close();
    pendingReplay_ = -1;
    if (!fitsDeviceType(path, type)) return MediaCannotPlayFile;
    const FileStamp file = stampOf(path, type);

    Slot* chosen = nullptr;
    for (const auto& slot : slots_) {
        if (slot->loaded && slot->file == file) {
            slot->releaseTimer.stop();
            if (reopenLoaded(*slot))
                chosen = slot.get();
            else
                discard(*slot);
            break;
        }
    }
    if (!chosen) {
        // The playbin used longer ago takes the new file; the other keeps its own.
        Slot* older = slots_[0].get();
        for (const auto& slot : slots_)
            if (!slot->loaded || (older->loaded && slot->lastUsed < older->lastUsed))
                older = slot.get();
        if (const int result = load(*older, file); result != MediaOk) return result;
        chosen = older;
    }
    chosen->lastUsed = ++useCounter_;
    current_ = chosen->index;
    open_ = true;
    replaysLeft_ = kReplaysAfterStall;
    return MediaOk;
}

void GstChannel::close() {
    if (!open_) return;
    open_ = false;
    // Silent at once, on a worker: READY ends the sound; the file stays
    // loaded in case it is opened again, as it mostly is.
    Slot* slot = current();
    if (slot->playbin && !slot->atStart && !slot->preparation) prepare(*slot, GST_STATE_READY);
    slot->releaseTimer.start();
    emit finishedOrClosed();
}

void GstChannel::stop() {
    if (!open_) return;
    Slot* slot = current();
    if (!slot->atStart && !changeState(*slot, GST_STATE_PAUSED)) open_ = false;
    // A stopped sound has ended for whoever waits on it.
    endedGeneration_ = playGeneration_.load();
    emit finishedOrClosed();
}

int GstChannel::play(std::optional<qint64> fromMs, bool wait, std::function<void()> whenEnded) {
    if (!open_) return MediaAliasNotOpen;
    const uint64_t generation = start(fromMs);
    if (!wait && !whenEnded) return MediaOk;
    const qint64 duration = durationMs();
    const qint64 lengthMs = duration < 0 ? -1 : duration - fromMs.value_or(0);
    if (wait)
        waitForEnd(generation, lengthMs);
    else
        awaitEnd(generation, lengthMs, std::move(whenEnded));
    return MediaOk;
}

uint64_t GstChannel::start(std::optional<qint64> fromMs) {
    Slot& slot = *current();
    // A sound that has ended is being made ready again: play it from there.
    if (slot.preparation && awaitPreparation(slot, kStateChangeLimitMs) == Readiness::Overdue) {
        giveUpStalledPlay();
        return playGeneration_.load();
    }
    // A device sink's clock runs from its preroll on: prerolled a while ago,
    // the sound would be written that far ahead of the server's stream.
    if (slot.atStart && slot.deviceSink.load() &&
        steadyNowNs() - slot.prerolledNs > kFreshPrerollMs * 1'000'000LL &&
        !reopenLoaded(slot, true)) {
        giveUpStalledPlay();
        return playGeneration_.load();
    }
    const bool atStart = slot.atStart;
    slot.atStart = false;
    if (fromMs && !(atStart && *fromMs == 0)) seekTo(slot.playbin, *fromMs * GST_MSECOND);
    // After the seek: an end posted before it belongs to the previous play.
    const uint64_t generation = ++playGeneration_;
    firstRenderNs_ = 0;
    // A waited play of this channel further out (a timer may start a sound) is over.
    emit finishedOrClosed();
    if (!changeState(slot, GST_STATE_PLAYING, atStart && fromMs.value_or(0) == 0)) {
        // The pipeline did not start in time and is gone: as a stall.
        giveUpStalledPlay();
        return generation;
    }
    lastPosition_ = -2;
    progress_.start();
    watch_.start();
    return generation;
}

void GstChannel::awaitEnd(uint64_t generation, qint64 lengthMs, std::function<void()> done) {
    // One awaited play at a time: a new play has ended the one before already.
    checkAwaitedEnd();
    awaitedGeneration_ = generation;
    whenEnded_ = std::move(done);
    // Never longer than the sound itself and a margin, whatever the sink does;
    // a stall ends it sooner (checkProgress).
    if (lengthMs >= 0)
        endDeadline_.start(int(std::max<qint64>(lengthMs, 0) + kWaitMarginMs - kGiveUpAllowanceMs));
    checkAwaitedEnd();
}

bool GstChannel::awaitedEndReached() const {
    return !open_ || playGeneration_.load() != awaitedGeneration_ ||
           endedGeneration_.load() == awaitedGeneration_;
}

void GstChannel::checkAwaitedEnd() {
    if (!whenEnded_ || !awaitedEndReached()) return;
    endDeadline_.stop();
    // Queued: whoever waits may start the next sound, which must not run
    // inside this channel's own state change.
    QMetaObject::invokeMethod(this, std::exchange(whenEnded_, {}), Qt::QueuedConnection);
}

void GstChannel::awaitedEndOverdue() {
    // Still not at its end well past its length: the play has stalled.
    if (whenEnded_ && !awaitedEndReached()) giveUpStalledPlay();
    checkAwaitedEnd();
}

void GstChannel::waitForEnd(uint64_t generation, qint64 lengthMs) {
    QEventLoop loop;
    bool ended = false;
    awaitEnd(generation, lengthMs, [&] {
        ended = true;
        loop.quit();
    });
    while (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool GstChannel::isPlaying() const {
    if (!open_ || endedGeneration_.load() == playGeneration_.load()) return false;
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    if (!current()->playbin) return false;
    gst_element_get_state(current()->playbin, &state, &pending, 0);
    return state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
}

qint64 GstChannel::positionMs() const {
    gint64 position = -1;
    if (!open_ || !current()->playbin ||
        !gst_element_query_position(current()->playbin, GST_FORMAT_TIME, &position))
        return -1;
    return position / GST_MSECOND;
}

qint64 GstChannel::durationMs() const {
    gint64 duration = -1;
    if (!open_ || !current()->playbin ||
        !gst_element_query_duration(current()->playbin, GST_FORMAT_TIME, &duration))
        return -1;
    return duration / GST_MSECOND;
}

GstBusSyncReply GstChannel::onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    const auto* slot = static_cast<const Slot*>(data);
    GstChannel* channel = slot->channel;
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if ((type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) &&
        channel->current_.load() == slot->index) {
        const uint64_t generation = channel->playGeneration_.load();
        channel->endedGeneration_ = generation;
        QMetaObject::invokeMethod(channel, &GstChannel::finishedOrClosed, Qt::QueuedConnection);
        const int index = slot->index;
        QMetaObject::invokeMethod(
            channel, [channel, index, generation] { channel->rearmAfterEnd(index, generation); },
            Qt::QueuedConnection);
    }
    if (type == GST_MESSAGE_STATE_CHANGED && slot->deviceSink.load() &&
        GST_MESSAGE_SRC(message) == GST_OBJECT(slot->deviceSink.load()) &&
        channel->current_.load() == slot->index) {
        GstState state = GST_STATE_NULL;
        gst_message_parse_state_changed(message, nullptr, &state, nullptr);
        int64_t none = 0;
        if (state == GST_STATE_PLAYING)
            channel->firstRenderNs_.compare_exchange_strong(none, steadyNowNs());
    }
    // Nothing waits on the bus itself; state changes are asked for directly. A
    // dropped message is the handler's to free.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void GstChannel::onHandoff(GstElement*, GstBuffer*, GstPad*, gpointer data) {
    const auto* slot = static_cast<const Slot*>(data);
    GstChannel* channel = slot->channel;
    if (channel->current_.load() != slot->index) return;
    ++channel->rendered_;
    int64_t none = 0;
    channel->firstRenderNs_.compare_exchange_strong(none, steadyNowNs());
}

void GstChannel::onElementSetup(GstElement*, GstElement* element, gpointer) {
    AudioOutput::setUpDecoderElement(element);
}
