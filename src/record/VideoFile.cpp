/*
 * Writes pictures and sound into one file through a GStreamer pipeline with two appsrc branches
 * that meet in the muxer. open builds and starts the pipeline, pushPicture and pushSamples hand
 * over time-stamped buffers, and finish ends both branches and waits for the file. Pushes block
 * while a source is full, and the muxer holds one stream back until the other reaches the same
 * time, so a caller must feed both roughly in step. Encoding runs on GStreamer's threads, so
 * errors are collected from the bus.
 */
#include "record/VideoFile.h"

#include <gst/app/gstappsrc.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <initializer_list>

#include "record/SoundMix.h"
#include "sound/GstFramework.h"

namespace {

// The longest finish waits for the encoders to work off what is still queued.
constexpr GstClockTime kFinishTimeout = 30 * GST_SECOND;
// What the sources hold before a push waits for the encoders.
constexpr guint64 kVideoQueueBytes = 64ull << 20;
// At 4 bytes per stereo frame this is 1048576 frames, about 21.8 seconds. The video limit holds
// about 18 pictures of 1280 x 720.
constexpr guint64 kAudioQueueBytes = 4ull << 20;

struct Encoders {
    const char* video;
    const char* audio;
    const char* muxer;
};

Encoders encodersOf(VideoFile::Format format) {
    if (format == VideoFile::Format::Mp4) return {"x264enc", "voaacenc", "mp4mux"};
    return {"vp8enc", "opusenc", "webmmux"};
}

GstElement* make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

}  // namespace

VideoFile::Format VideoFile::formatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only the part after the last dot counts, in any case: "a.b.MP4" is MP4.
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v") ? Format::Mp4
                                                                            : Format::WebM;
}

bool VideoFile::available(Format format) {
    if (!GstFramework::start()) return false;
    const Encoders e = encodersOf(format);
    for (const char* name : {e.video, e.audio, e.muxer, "appsrc", "videoconvert", "audioconvert"}) {
        GstElementFactory* f = gst_element_factory_find(name);
        if (!f) return false;
        // The lookup returns a reference of our own, which has to be given back.
        gst_object_unref(f);
    }
    return true;
}

VideoFile::~VideoFile() { close(); }

// The message outlives the pipeline, because close leaves error_ alone.
bool VideoFile::fail(const QString& message) {
    error_ = message;
    close();
    return false;
}

// Does nothing without a pipeline, so open, fail and the destructor may call it at any time. It
// sends no end of stream: a file that should be complete must go through finish first.
void VideoFile::close() {
    if (!pipeline_) return;
    // GStreamer requires an element to be in the NULL state before its last reference goes.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    // The two sources belong to the pipeline, so their pointers die with it.
    pipeline_ = video_ = audio_ = nullptr;
}

bool VideoFile::open(const Setup& setup) {
    close();
    error_.clear();
    setup_ = setup;
    if (setup.size.isEmpty() || setup.fps <= 0) return fail(QStringLiteral("no picture size"));
    if (!available(setup.format))
        return fail(setup.format == Format::Mp4
                        ? QStringLiteral("MP4 の録画に要るエンコーダーがありません。")
                        : QStringLiteral("WebM の録画に要るエンコーダーがありません。"));
    const Encoders e = encodersOf(setup.format);
    GstElement* pipeline = gst_pipeline_new("milnea-record");
    GstElement* video = make("appsrc");
    GstElement* vconvert = make("videoconvert");
    GstElement* vqueue = make("queue");
    GstElement* vencode = make(e.video);
    GstElement* audio = make("appsrc");
    GstElement* aconvert = make("audioconvert");
    GstElement* aqueue = make("queue");
    GstElement* aencode = make(e.audio);
    GstElement* mux = make(e.muxer);
    GstElement* sink = make("filesink");
    const std::initializer_list<GstElement*> all = {video,    vconvert, vqueue,  vencode, audio,
                                                    aconvert, aqueue,   aencode, mux,     sink};
    gst_bin_add_many(GST_BIN(pipeline), video, vconvert, vqueue, vencode, audio, aconvert, aqueue,
                     aencode, mux, sink, nullptr);
    for (GstElement* el : all)
        if (!el)
            return gst_object_unref(pipeline), fail(QStringLiteral("GStreamer element missing"));

    // BGRx is how QImage's RGB32 lies in memory on a little-endian machine, so pushPicture can
    // copy rows as they are.
    GstCaps* vcaps = gst_caps_new_simple(
        "video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, setup.size.width(),
        "height", G_TYPE_INT, setup.size.height(), "framerate", GST_TYPE_FRACTION, setup.fps, 1,
        "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    GstCaps* acaps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                         G_TYPE_INT, SoundMix::kRate, "channels", G_TYPE_INT, 2,
                                         "layout", G_TYPE_STRING, "interleaved", nullptr);
    for (auto [src, caps, bytes] :
         {std::tuple{video, vcaps, kVideoQueueBytes}, std::tuple{audio, acaps, kAudioQueueBytes}}) {
        // With block set, a push waits at max-bytes instead of letting the queue grow. The call is
        // variadic, so bytes must stay a guint64 to match the property's width.
        g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "block", TRUE,
                     "max-bytes", bytes, "stream-type", GST_APP_STREAM_TYPE_STREAM, nullptr);
        // The source holds its own reference to the caps by now.
        gst_caps_unref(caps);
    }
    if (setup.format == Format::Mp4) {
        // Sharp edges of the LEDs need the bits; one-second fragments keep the
        // file playable should the program die while writing.
        g_object_set(vencode, "speed-preset", 2 /* superfast */, "bitrate", 4000, nullptr);
        g_object_set(mux, "fragment-duration", 1000u, nullptr);
    } else {
        // Real-time speed; a bit rate that keeps the dots of the strip apart.
        g_object_set(vencode, "deadline", gint64(1), "cpu-used", 8, "target-bitrate", 3000000,
                     "threads", 4, "token-partitions", 2, "keyframe-max-dist", setup.fps * 2,
                     nullptr);
    }
    g_object_set(sink, "location", QFile::encodeName(setup.path).constData(), nullptr);
    // A queue moves the work behind it to a thread of its own: converting and encoding for the
    // picture, encoding for the sound.
    if (!gst_element_link_many(video, vqueue, vconvert, vencode, mux, nullptr) ||
        !gst_element_link_many(audio, aconvert, aqueue, aencode, mux, nullptr) ||
        !gst_element_link(mux, sink)) {
        // The bin owns its elements, so this frees them too. pipeline_ is not set yet, so the
        // close inside fail finds nothing to do.
        gst_object_unref(pipeline);
        return fail(QStringLiteral("GStreamer pipeline cannot be linked"));
    }
    pipeline_ = pipeline;
    video_ = video;
    audio_ = audio;
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
        !checkBus()) {
        // After a failed state change the bus has not been read and error_ is still empty; after a
        // failed checkBus it already holds GStreamer's own text.
        if (error_.isEmpty()) error_ = QStringLiteral("%1 を書き込めません。").arg(setup.path);
        return fail(error_);
    }
    return true;
}

// Reads the waiting messages without blocking and throws away those that are not errors. Encoding
// runs behind the pushes, so an error may surface at a later push than the one that caused it.
// With several errors the last text stays. Needs an open pipeline.
bool VideoFile::checkBus() {
    GstBus* bus = gst_element_get_bus(pipeline_);
    bool ok = true;
    while (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError* err = nullptr;
        gst_message_parse_error(m, &err, nullptr);
        error_ = QString::fromUtf8(err ? err->message : "GStreamer error");
        if (err) g_error_free(err);
        gst_message_unref(m);
        ok = false;
    }
    gst_object_unref(bus);
    return ok;
}

bool VideoFile::pushPicture(const QImage& picture, int64_t index) {
    if (!pipeline_) return false;
    QImage frame = picture.convertToFormat(QImage::Format_RGB32);
    if (frame.size() != setup_.size) {
        // A picture of another size is placed at the top left on black.
        QImage fitted(setup_.size, QImage::Format_RGB32);
        fitted.fill(Qt::black);
        // The temporary painter ends with this statement, before the image is assigned to frame.
        QPainter(&fitted).drawImage(0, 0, frame);
        frame = fitted;
    }
    const int w = setup_.size.width(), h = setup_.size.height();
    const gsize rowBytes = gsize(w) * 4;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, rowBytes * gsize(h), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < h; ++y)
        memcpy(map.data + rowBytes * gsize(y), frame.constScanLine(y), rowBytes);
    gst_buffer_unmap(buffer, &map);
    // The time is worked out from the index, so rounding does not add up: at 30 fps picture 3
    // starts at 100000000 ns, while three durations of 33333333 ns would give 99999999.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(guint64(index), GST_SECOND, guint64(setup_.fps));
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, guint64(setup_.fps));
    // The push takes the buffer over even when it fails, so it is not released here. checkBus then
    // runs only to fill error_.
    if (gst_app_src_push_buffer(GST_APP_SRC(video_), buffer) != GST_FLOW_OK)
        return checkBus(), false;
    return checkBus();
}

bool VideoFile::pushSamples(const int16_t* samples, int64_t frames, int64_t at) {
    // An empty push succeeds as long as the file is open.
    if (!pipeline_ || frames <= 0) return pipeline_ != nullptr;
    const gsize bytes = gsize(frames) * 2 * sizeof(int16_t);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, samples, bytes);
    // Sample frame 24000 starts at 500000000 ns, half a second.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(guint64(at), GST_SECOND, SoundMix::kRate);
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale(guint64(frames), GST_SECOND, SoundMix::kRate);
    GST_BUFFER_OFFSET(buffer) = guint64(at);
    if (gst_app_src_push_buffer(GST_APP_SRC(audio_), buffer) != GST_FLOW_OK)
        return checkBus(), false;
    return checkBus();
}

bool VideoFile::finish() {
    if (!pipeline_) return false;
    // Both sources must end: the muxer completes the file only when each of its inputs has.
    gst_app_src_end_of_stream(GST_APP_SRC(video_));
    gst_app_src_end_of_stream(GST_APP_SRC(audio_));
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* m = gst_bus_timed_pop_filtered(bus, kFinishTimeout,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // The end-of-stream message comes once the sink has received everything; a null message means
    // the wait ran out.
    bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m && !ok) {
        GError* err = nullptr;
        gst_message_parse_error(m, &err, nullptr);
        error_ = QString::fromUtf8(err ? err->message : "GStreamer error");
        if (err) g_error_free(err);
    } else if (!m) {
        error_ = QStringLiteral("the encoder did not finish in time");
    }
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    // The pipeline is closed whatever the outcome, so another file needs a new open.
    close();
    return ok;
}
