#include "GstChannel.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <chrono>

#include "AudioOutput.h"
#include "MediaCommandSink.h"

namespace {

constexpr int kPlayFlagAudio = 0x2;  // playbin: audio only, no video or subtitles
constexpr GstClockTime kPrerollTimeout = 5 * GST_SECOND;
constexpr int kWatchIntervalMs = 250;
constexpr int kStallLimitMs = 5000;  // a waited sound whose clock stands still this long ends
constexpr double kMidiGain = 0.6;
constexpr int kKeepLoadedMs = 3000;  // how long a closed channel stays ready to reopen

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The device types check the file's own signature, as each plays one kind of file.
bool fitsDeviceType(const QString& path, MediaCommand::DeviceType type) {
    if (type == MediaCommand::DeviceType::MpegVideo) return true;  // whatever decodes
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    const bool riff = head.size() == 12 && head.startsWith("RIFF");
    if (type == MediaCommand::DeviceType::WaveAudio) return riff && head.mid(8, 4) == "WAVE";
    return head.startsWith("MThd") || (riff && head.mid(8, 4) == "RMID");
}

}  // namespace

GstChannel::GstChannel(const QString& sinkFactory, QObject* parent)
    : QObject(parent), sinkFactory_(sinkFactory) {
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(kKeepLoadedMs);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        if (!open_) release();
    });
}

GstChannel::~GstChannel() {
    if (!playbin_) return;
    gst_element_set_state(playbin_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(playbin_);
}

bool GstChannel::ensurePipeline() {
    if (playbin_) return true;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return false;
    GstElement* sink = AudioOutput::makeSink(sinkFactory_);
    if (!sink) {
        gst_object_unref(playbin);
        return false;
    }
    if (AudioOutput::isNullSink(sink))
        g_signal_connect(sink, "handoff", G_CALLBACK(&GstChannel::onHandoff), this);
    g_object_set(playbin, "audio-sink", sink, "flags", kPlayFlagAudio, nullptr);
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&GstChannel::onElementSetup), this);
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, &GstChannel::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    playbin_ = playbin;
    return true;
}

GstChannel::FileStamp GstChannel::stampOf(const QString& path, MediaCommand::DeviceType type) {
    const QFileInfo info(path);
    return FileStamp{info.absoluteFilePath(), type, info.size(), info.lastModified()};
}

bool GstChannel::reopenLoaded(const FileStamp& stamp) {
    if (!loaded_ || !(stamp == loadedFile_)) return false;
    // Back to the start and prerolled again, without rebuilding the decoders.
    if (!gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0))
        return false;
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn result =
        gst_element_get_state(playbin_, &state, nullptr, kPrerollTimeout);
    return result != GST_STATE_CHANGE_FAILURE && result != GST_STATE_CHANGE_ASYNC &&
           state == GST_STATE_PAUSED;
}

void GstChannel::release() {
    releaseTimer_.stop();
    if (playbin_) gst_element_set_state(playbin_, GST_STATE_NULL);
    loaded_ = false;
}

int GstChannel::open(const QString& path, MediaCommand::DeviceType type) {
    close();
    if (!fitsDeviceType(path, type)) return MediaCannotPlayFile;
    if (!ensurePipeline()) return MediaNoFramework;

    const FileStamp stamp = stampOf(path, type);
    releaseTimer_.stop();
    if (reopenLoaded(stamp)) {
        open_ = true;
        atStart_ = true;
        return MediaOk;
    }
    release();

    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    if (!uri) {
        g_clear_error(&error);
        return MediaFileNotFound;
    }
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);

    // "open ... wait": back only when the first buffer is ready at the sink, or
    // the file turned out not to play.
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn result =
        gst_element_get_state(playbin_, &state, nullptr, kPrerollTimeout);
    if (result == GST_STATE_CHANGE_FAILURE || result == GST_STATE_CHANGE_ASYNC ||
        state != GST_STATE_PAUSED) {
        release();
        return MediaCannotPlayFile;
    }
    loaded_ = true;
    loadedFile_ = stamp;
    open_ = true;
    atStart_ = true;
    return MediaOk;
}

void GstChannel::close() {
    if (!open_) return;
    open_ = false;
    // Silent at once; the decoders are let go a little later unless reopened.
    gst_element_set_state(playbin_, GST_STATE_PAUSED);
    releaseTimer_.start();
    emit finishedOrClosed();
}

void GstChannel::stop() {
    if (open_) gst_element_set_state(playbin_, GST_STATE_PAUSED);
}

int GstChannel::play(std::optional<qint64> fromMs, bool wait) {
    if (!open_) return MediaAliasNotOpen;
    if (fromMs && !(atStart_ && *fromMs == 0)) {
        gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                *fromMs * GST_MSECOND);
    }
    atStart_ = false;
    // After the seek: an end posted before it belongs to the previous play.
    const uint64_t generation = ++playGeneration_;
    firstRenderNs_ = 0;
    if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return MediaCannotPlayFile;
    if (wait) waitForEnd(generation);
    return MediaOk;
}

void GstChannel::waitForEnd(uint64_t generation) {
    QEventLoop loop;
    connect(this, &GstChannel::finishedOrClosed, &loop, &QEventLoop::quit);

    // A guard against an end that never comes: the position must keep moving.
    qint64 lastPosition = -2;
    int stalledMs = 0;
    bool givenUp = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &loop, [&] {
        const qint64 position = positionMs();
        stalledMs = position == lastPosition ? stalledMs + kWatchIntervalMs : 0;
        lastPosition = position;
        if (stalledMs >= kStallLimitMs) {
            givenUp = true;
            loop.quit();
        }
    });
    watch.start(kWatchIntervalMs);

    while (open_ && endedGeneration_.load() != generation && !givenUp)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool GstChannel::isPlaying() const {
    if (!open_ || endedGeneration_.load() == playGeneration_.load()) return false;
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(playbin_, &state, &pending, 0);
    return state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING;
}

qint64 GstChannel::positionMs() const {
    gint64 position = -1;
    if (!open_ || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &position)) return -1;
    return position / GST_MSECOND;
}

GstBusSyncReply GstChannel::onBusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* channel = static_cast<GstChannel*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
            channel->endedGeneration_ = channel->playGeneration_.load();
            QMetaObject::invokeMethod(channel, &GstChannel::finishedOrClosed, Qt::QueuedConnection);
            break;
        default:
            break;
    }
    // Nothing waits on the bus itself; state changes are asked for directly.
    return GST_BUS_DROP;
}

void GstChannel::onHandoff(GstElement*, GstBuffer*, GstPad*, gpointer self) {
    auto* channel = static_cast<GstChannel*>(self);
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
