/*
 * Decodes sound files with a GStreamer pipeline into 16-bit stereo samples at the mix's rate, and
 * remembers the result by path. A request returns a shared future at once while the pipeline runs
 * on its own thread, pulling buffers until the stream ends, stalls or reaches the length limit.
 * Later requests for the same path share that future, including one that ended in nullptr.
 */
#include "record/SoundDecoder.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QFile>

#include "sound/AudioOutput.h"
#include "sound/GstFramework.h"

namespace {

constexpr GstClockTime kPullTimeout = 5 * GST_SECOND;
// No sound of the board is longer; a longer file is cut there.
constexpr int64_t kMaxFrames = int64_t(SoundMix::kRate) * 600;

void onPad(GstElement*, GstPad* pad, gpointer convert) {
    GstPad* sinkPad = gst_element_get_static_pad(static_cast<GstElement*>(convert), "sink");
    // The first pad that links wins; further streams of the file are left unconnected. If a pad
    // does not fit the converter, the link fails and the next pad gets its turn.
    if (!gst_pad_is_linked(sinkPad)) gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    AudioOutput::setUpDecoderElement(element);
}

}  // namespace

std::shared_ptr<const Pcm> SoundDecoder::decode(const QString& path) {
    if (!GstFramework::start()) return nullptr;
    GstElement* pipeline = gst_pipeline_new("milnea-record-decode");
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decode = gst_element_factory_make("decodebin", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !source || !decode || !convert || !resample || !sink) {
        // The elements are not in the pipeline yet, so each must be released by itself. Once added
        // they belong to the pipeline, and releasing that is enough.
        for (GstElement* e : {pipeline, source, decode, convert, resample, sink})
            if (e) gst_object_unref(e);
        return nullptr;
    }
    g_object_set(source, "location", QFile::encodeName(path).constData(), nullptr);
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                        G_TYPE_INT, SoundMix::kRate, "channels", G_TYPE_INT, 2,
                                        "layout", G_TYPE_STRING, "interleaved", nullptr);
    // Without sync the samples arrive as fast as they are decoded, not at playing speed.
    g_object_set(sink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), source, decode, convert, resample, sink, nullptr);
    gst_element_link(source, decode);
    gst_element_link_many(convert, resample, sink, nullptr);
    // decodebin has no output pads until it has recognised the stream, so its link to the
    // converter is made in the callback. Both signals must be connected before the pipeline
    // starts.
    g_signal_connect(decode, "pad-added", G_CALLBACK(onPad), convert);
    g_signal_connect(decode, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);

    auto pcm = std::make_shared<Pcm>();
    bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    while (ok) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), kPullTimeout);
        // No sample can mean the end of the stream or five seconds without data. Only the end
        // counts as success, so a stall gives nullptr even after some samples were collected.
        if (!sample) {
            // The end of the file, or a failure before any sample.
            ok = gst_app_sink_is_eos(GST_APP_SINK(sink)) && !pcm->samples.empty();
            break;
        }
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* data = reinterpret_cast<const int16_t*>(map.data);
            pcm->samples.insert(pcm->samples.end(), data, data + map.size / sizeof(int16_t));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        if (pcm->frames() >= kMaxFrames) break;
    }
    // A pipeline must be back in the NULL state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok) return nullptr;
    // The last buffer may run past the limit; the excess is cut here, at two samples per frame.
    pcm->samples.resize(size_t(std::min(pcm->frames(), kMaxFrames)) * 2);
    return pcm;
}

PcmFuture SoundDecoder::sound(const QString& path) {
    // Held over both lookup and insertion, so two threads asking for the same new path cannot
    // start it twice. The decoding itself runs outside the lock.
    std::lock_guard lock(mutex_);
    auto found = decoded_.constFind(path);
    if (found != decoded_.constEnd()) return *found;
    // The path is captured by copy because the task can outlive this call. The last future from
    // std::async waits for its task when destroyed, so destroying the decoder may wait for a
    // decode still running.
    PcmFuture future = std::async(std::launch::async, [path] { return decode(path); }).share();
    decoded_.insert(path, future);
    return future;
}
