/*
 * Plays pushed speech samples through one GStreamer pipeline that is reused for every piece. A
 * piece goes through begin(), any number of push() calls and end(); the pipeline's end-of-stream
 * message then leads to finished(). The active id ties these together: calls carrying another id
 * are turned away, so a maker that is still running after stop() or a newer begin() cannot add
 * sound. mutex_ serialises these calls, while the pipeline's callbacks work on atomics alone.
 */
#include "sound/speech/SpeechChannel.h"

#include <gst/app/gstappsrc.h>

#include <chrono>

#include "sound/AudioOutput.h"
#include "sound/GstFramework.h"
#include "sound/PlayReport.h"

namespace {

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

GstElement* element(const char* factory) { return gst_element_factory_make(factory, nullptr); }

}  // namespace

// pipeline_ and source_ are set only at the very end, so an early return leaves the channel
// unusable and the other methods do nothing with it.
SpeechChannel::SpeechChannel(const QString& sinkFactory, QObject* parent) : QObject(parent) {
    if (!GstFramework::start()) return;
    GstElement* pipeline = gst_pipeline_new("milnea-speech");
    GstElement* source = element("appsrc");
    GstElement* convert = element("audioconvert");
    GstElement* resample = element("audioresample");
    GstElement* sink = AudioOutput::makeSink(sinkFactory);
    if (!pipeline || !source || !convert || !resample || !sink) {
        for (GstElement* e : {pipeline, source, convert, resample, sink})
            if (e) gst_object_unref(e);
        return;
    }
    // Time format means each buffer must carry a timestamp, which push() works out from the sample
    // count.
    g_object_set(source, "format", GST_FORMAT_TIME, "is-live", FALSE, "stream-type",
                 GST_APP_STREAM_TYPE_STREAM, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
        gst_object_unref(pipeline);
        return;
    }
    if (AudioOutput::isNullSink(sink))
        g_signal_connect(sink, "handoff", G_CALLBACK(&SpeechChannel::onHandoff), this);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The handler runs at once on whichever thread posts the message, so no main loop has to watch
    // the bus.
    gst_bus_set_sync_handler(bus, &SpeechChannel::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    pipeline_ = pipeline;
    source_ = source;
}

SpeechChannel::~SpeechChannel() {
    if (!pipeline_) return;
    // Going to NULL first ends the streaming threads, so no callback can still be using this
    // object when it goes away.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
}

// Refuses id 0, which stands for no piece. The caps are set anew each time because the sample rate
// may differ from one piece to the next.
bool SpeechChannel::begin(uint64_t id, int sampleRate) {
    std::lock_guard lock(mutex_);
    if (!pipeline_ || id == 0 || sampleRate <= 0) return false;
    // READY flushes whatever the previous piece left queued.
    gst_element_set_state(pipeline_, GST_STATE_READY);
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                        G_TYPE_INT, sampleRate, "channels", G_TYPE_INT, 1, "layout",
                                        G_TYPE_STRING, "interleaved", nullptr);
    gst_app_src_set_caps(GST_APP_SRC(source_), caps);
    gst_caps_unref(caps);
    activeId_ = id;
    sampleRate_ = sampleRate;
    // Timestamps of the new piece start from zero again.
    pushedSamples_ = 0;
    rendered_ = 0;
    firstRenderNs_ = 0;
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    if (report_) report_->speechBegun(sampleRate);
    return true;
}

bool SpeechChannel::push(uint64_t id, const int16_t* samples, int count) {
    std::lock_guard lock(mutex_);
    if (!pipeline_ || id == 0 || id != activeId_) return false;
    // An empty push is not a refusal: the piece is still active, so the maker may go on.
    if (count <= 0) return true;
    if (report_) report_->speechSamples(samples, count);
    const gsize bytes = gsize(count) * sizeof(int16_t);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, samples, bytes);
    // Taken from the running total before this buffer is counted, so rounding does not add up over
    // many buffers. At 48000 Hz, a buffer following 24000 samples starts at 0.5 s.
    GST_BUFFER_PTS(buffer) =
        gst_util_uint64_scale(pushedSamples_, GST_SECOND, guint64(sampleRate_));
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale(guint64(count), GST_SECOND, guint64(sampleRate_));
    pushedSamples_ += uint64_t(count);
    // Takes the buffer; the queue is unbounded, the maker paces itself by queuedMs.
    return gst_app_src_push_buffer(GST_APP_SRC(source_), buffer) == GST_FLOW_OK;
}

void SpeechChannel::end(uint64_t id) {
    std::lock_guard lock(mutex_);
    if (!pipeline_ || id == 0 || id != activeId_) return;
    if (report_) report_->speechEnded();
    // A piece without samples does not wait for the pipeline. The signal is queued so that its
    // slots run after the mutex is released; a slot calling begin() directly from here would lock
    // it twice.
    if (pushedSamples_ == 0) {
        // Nothing to play: over at once.
        activeId_ = 0;
        gst_element_set_state(pipeline_, GST_STATE_READY);
        QMetaObject::invokeMethod(
            this, [this, id] { emit finished(id); }, Qt::QueuedConnection);
        return;
    }
    // The end of stream travels behind the queued buffers, so its message comes only after they
    // have been played.
    gst_app_src_end_of_stream(GST_APP_SRC(source_));
}

void SpeechChannel::stop() {
    std::lock_guard lock(mutex_);
    if (report_ && activeId_ != 0) report_->speechStopped();
    // With the id cleared, later push() and end() calls for the piece are refused.
    activeId_ = 0;
    if (pipeline_) gst_element_set_state(pipeline_, GST_STATE_READY);
}

// Gives 0 before the first begin(), when no rate is known. For example, 9600 queued bytes are 4800
// samples, or 100 ms at 48000 Hz.
int SpeechChannel::queuedMs() const {
    std::lock_guard lock(mutex_);
    if (!source_ || sampleRate_ <= 0) return 0;
    const guint64 bytes = gst_app_src_get_current_level_bytes(GST_APP_SRC(source_));
    return int(bytes / sizeof(int16_t) * 1000 / guint64(sampleRate_));
}

void SpeechChannel::onHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
    auto* self = static_cast<SpeechChannel*>(data);
    self->rendered_ += int64_t(gst_buffer_get_size(buffer) / sizeof(int16_t));
    // The exchange succeeds only while the stored time is still 0, so later buffers leave the
    // first one's time in place.
    int64_t none = 0;
    self->firstRenderNs_.compare_exchange_strong(none, steadyNowNs());
}

GstBusSyncReply SpeechChannel::onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<SpeechChannel*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        // The id is read now, not when the queued call runs, because another piece may have begun
        // by then. An error ends a piece just as reaching its end does.
        const uint64_t id = self->activeId_.load();
        QMetaObject::invokeMethod(
            self, [self, id] { emit self->finished(id); }, Qt::QueuedConnection);
    }
    return GST_BUS_DROP;
}
