#include "sound/GstChannel.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "sound/AudioOutput.h"
#include "sound/MediaCommandSink.h"

namespace {

constexpr int kPlayFlagAudio = 0x2;  // playbin: audio only, no video or subtitles
constexpr GstClockTime kPrerollTimeout = 5 * GST_SECOND;
constexpr int kWatchIntervalMs = 50;
// A play whose clock stands still this long (no end either) has stalled: its
// pipeline is given up and the next open builds a new one. A sound server
// shared with other streams can hold a healthy play's clock for a few hundred
// milliseconds, so the bound leaves room for that; a waited play past its
// length and margin is given up at once (see waitForEnd).
constexpr int kStallLimitMs = 1500;
constexpr int kWaitMarginMs = 500;       // a waited sound holds at most its length and this
constexpr int kGiveUpAllowanceMs = 150;  // of that margin, kept for giving a stalled play up
constexpr double kMidiGain = 0.6;
constexpr int kKeepLoadedMs = 3000;  // how long an unused playbin keeps its file loaded

// Pipelines given up as stalled are torn down on threads of their own; a
// channel's end waits a bounded while for them, so that none is still inside
// GStreamer when the process exits.
struct Teardowns {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};
Teardowns& teardowns() {
    static Teardowns* t = new Teardowns;  // never destroyed: a thread may outlive exit's wait
    return *t;
}
constexpr auto kTeardownWait = std::chrono::seconds(2);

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

// Waits for a preroll to finish; true when the playbin stands paused with data.
bool prerolled(GstElement* playbin) {
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn result =
        gst_element_get_state(playbin, &state, nullptr, kPrerollTimeout);
    return result != GST_STATE_CHANGE_FAILURE && result != GST_STATE_CHANGE_ASYNC &&
           state == GST_STATE_PAUSED;
}

}  // namespace

GstChannel::GstChannel(const QString& sinkFactory, QObject* parent)
    : QObject(parent), sinkFactory_(sinkFactory) {
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &GstChannel::checkProgress);
    for (int i = 0; i < int(slots_.size()); ++i) {
        slots_[i] = std::make_unique<Slot>();
        Slot& slot = *slots_[i];
        slot.channel = this;
        slot.index = i;
        slot.releaseTimer.setSingleShot(true);
        slot.releaseTimer.setInterval(kKeepLoadedMs);
        connect(&slot.releaseTimer, &QTimer::timeout, this, [this, &slot] {
            if (current_.load() != slot.index || !open_) release(slot);
        });
    }
}

GstChannel::~GstChannel() {
    {
        Teardowns& t = teardowns();
        std::unique_lock lock(t.mutex);
        t.done.wait_for(lock, kTeardownWait, [&t] { return t.running == 0; });
    }
    for (const auto& slot : slots_) {
        if (!slot->playbin) continue;
        gst_element_set_state(slot->playbin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(slot->playbin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(slot->playbin);
    }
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
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &GstChannel::onBusMessage, &slot, nullptr);
    gst_object_unref(bus);
    slot.playbin = playbin;
    return true;
}

bool GstChannel::reopenLoaded(Slot& slot) {
    // Through READY, not a flushing seek back to the start: on a sound server
    // a flushed and replayed stream stays silent (its buffer overflows), while
    // READY gives the sink a new stream and keeps the playbin and its connection.
    gst_element_set_state(slot.playbin, GST_STATE_READY);
    gst_element_set_state(slot.playbin, GST_STATE_PAUSED);
    return prerolled(slot.playbin);
}

int GstChannel::load(Slot& slot, const FileStamp& file) {
    release(slot);
    if (!ensurePlaybin(slot)) return MediaNoFramework;
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(file.path).constData(), &error);
    if (!uri) {
        g_clear_error(&error);
        return MediaFileNotFound;
    }
    g_object_set(slot.playbin, "uri", uri, nullptr);
    g_free(uri);
    // "open ... wait": back only when the first buffer is ready at the sink, or
    // the file turned out not to play.
    gst_element_set_state(slot.playbin, GST_STATE_PAUSED);
    // A picture or a video without sound prerolls as well, yet is no sound.
    gint audioStreams = 0;
    if (prerolled(slot.playbin)) g_object_get(slot.playbin, "n-audio", &audioStreams, nullptr);
    if (audioStreams < 1) {
        release(slot);
        return MediaCannotPlayFile;
    }
    slot.loaded = true;
    slot.file = file;
    return MediaOk;
}

void GstChannel::discard(Slot& slot) {
    slot.releaseTimer.stop();
    slot.loaded = false;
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
    {
        std::lock_guard lock(teardowns().mutex);
        ++teardowns().running;
    }
    std::thread([playbin] {
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
        Teardowns& t = teardowns();
        std::lock_guard lock(t.mutex);
        --t.running;
        t.done.notify_all();
    }).detach();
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
    if (slot) discard(*slot);
    ++stalls_;
    emit finishedOrClosed();
}

void GstChannel::checkProgress() {
    if (!open_ || endedGeneration_.load() == playGeneration_.load()) {
        watch_.stop();
        return;
    }
    if (stalled()) giveUpStalledPlay();
}

void GstChannel::release(Slot& slot) {
    slot.releaseTimer.stop();
    if (slot.playbin) gst_element_set_state(slot.playbin, GST_STATE_NULL);
    slot.loaded = false;
}

int GstChannel::open(const QString& path, MediaCommand::DeviceType type) {
    close();
    if (!fitsDeviceType(path, type)) return MediaCannotPlayFile;
    const FileStamp file = stampOf(path, type);

    Slot* chosen = nullptr;
    for (const auto& slot : slots_) {
        if (slot->loaded && slot->file == file) {
            slot->releaseTimer.stop();
            if (reopenLoaded(*slot)) chosen = slot.get();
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
    atStart_ = true;
    return MediaOk;
}

void GstChannel::close() {
    if (!open_) return;
    open_ = false;
    // Silent at once; the file stays loaded a little while in case it is opened again.
    Slot* slot = current();
    gst_element_set_state(slot->playbin, GST_STATE_PAUSED);
    slot->releaseTimer.start();
    emit finishedOrClosed();
}

void GstChannel::stop() {
    if (!open_) return;
    gst_element_set_state(current()->playbin, GST_STATE_PAUSED);
    // A stopped sound has ended for whoever waits on it.
    endedGeneration_ = playGeneration_.load();
    emit finishedOrClosed();
}

int GstChannel::play(std::optional<qint64> fromMs, bool wait) {
    if (!open_) return MediaAliasNotOpen;
    GstElement* playbin = current()->playbin;
    if (fromMs && !(atStart_ && *fromMs == 0)) seekTo(playbin, *fromMs * GST_MSECOND);
    atStart_ = false;
    // After the seek: an end posted before it belongs to the previous play.
    const uint64_t generation = ++playGeneration_;
    firstRenderNs_ = 0;
    // A waited play of this channel further out (a timer may start a sound) is over.
    emit finishedOrClosed();
    if (gst_element_set_state(playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return MediaCannotPlayFile;
    lastPosition_ = -2;
    progress_.start();
    watch_.start();
    if (wait) {
        const qint64 duration = durationMs();
        waitForEnd(generation, duration < 0 ? -1 : duration - fromMs.value_or(0));
    }
    return MediaOk;
}

void GstChannel::waitForEnd(uint64_t generation, qint64 lengthMs) {
    QEventLoop loop;
    connect(this, &GstChannel::finishedOrClosed, &loop, &QEventLoop::quit);
    // Never longer than the sound itself and a margin, whatever the sink does;
    // a stall ends it sooner (checkProgress runs in this loop too).
    bool overdue = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        overdue = true;
        loop.quit();
    });
    if (lengthMs >= 0)
        deadline.start(int(std::max<qint64>(lengthMs, 0) + kWaitMarginMs - kGiveUpAllowanceMs));

    while (open_ && playGeneration_.load() == generation && endedGeneration_.load() != generation &&
           !overdue)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Still not at its end well past its length: the play has stalled.
    if (overdue && open_ && playGeneration_.load() == generation &&
        endedGeneration_.load() != generation)
        giveUpStalledPlay();
}

bool GstChannel::isPlaying() const {
    if (!open_ || endedGeneration_.load() == playGeneration_.load()) return false;
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(current()->playbin, &state, &pending, 0);
    return state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
}

qint64 GstChannel::positionMs() const {
    gint64 position = -1;
    if (!open_ || !gst_element_query_position(current()->playbin, GST_FORMAT_TIME, &position))
        return -1;
    return position / GST_MSECOND;
}

qint64 GstChannel::durationMs() const {
    gint64 duration = -1;
    if (!open_ || !gst_element_query_duration(current()->playbin, GST_FORMAT_TIME, &duration))
        return -1;
    return duration / GST_MSECOND;
}

GstBusSyncReply GstChannel::onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    const auto* slot = static_cast<const Slot*>(data);
    GstChannel* channel = slot->channel;
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if ((type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) &&
        channel->current_.load() == slot->index) {
        channel->endedGeneration_ = channel->playGeneration_.load();
        QMetaObject::invokeMethod(channel, &GstChannel::finishedOrClosed, Qt::QueuedConnection);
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
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory) return;
    const gchar* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (g_strcmp0(name, "fluiddec") == 0) {
        const QString font = AudioOutput::soundFont();
        if (!font.isEmpty())
            g_object_set(element, "soundfont", QFile::encodeName(font).constData(), nullptr);
        // The synthesiser's own default is some 20 dB below a full-scale wave file.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "synth-gain"))
            g_object_set(element, "synth-gain", kMidiGain, nullptr);
    }
}
