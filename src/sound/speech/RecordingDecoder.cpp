/*
 * Decodes a sound file through a GStreamer pipeline and hands the samples to the caller's sink on
 * the calling thread. The pipeline runs filesrc, decodebin, audioconvert, audioresample and
 * appsink; decodebin's output is joined on by a callback once its pad exists. decode() then loops,
 * asking the sink whether to go on, pulling a sample, and looking for the end or an error when
 * none came. The pipeline is taken down before decode() returns, so nothing is kept between calls.
 */
#include "sound/speech/RecordingDecoder.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QFileInfo>
#include <cstring>
#include <vector>

#include "sound/GstFramework.h"

namespace RecordingDecoder {

namespace {

// The longest a single pull waits, and so roughly how long a stop request from the sink can go
// unnoticed while no data arrives.
constexpr GstClockTime kPullTimeout = 5 * GST_MSECOND;

// decodebin's autoplug-select: GST_AUTOPLUG_SELECT_SKIP (2) for anything
// that would fetch or follow something other than this file.
int refuseOutsideReaders(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer) {
    // The class is a slash-separated string such as "Codec/Decoder/Audio", so a substring search
    // finds a word at any level of it.
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    const QString k = QString::fromUtf8(klass ? klass : "");
    if (k.contains(QLatin1String("Source")) || k.contains(QLatin1String("Adaptive")) ||
        k.contains(QLatin1String("Network")) || k.contains(QLatin1String("Playlist")))
        return 2;
    return 0;  // GST_AUTOPLUG_SELECT_TRY
}

// decodebin creates its pads only after it has examined the stream, so this link cannot be made in
// advance. audioconvert has one sink pad; once that is linked, pads of further streams are left
// alone.
void linkDecoded(GstElement*, GstPad* pad, gpointer convert) {
    GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(convert), "sink");
    if (!gst_pad_is_linked(sinkPad)) gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

}  // namespace

// Looks only at the name, ignoring case and surrounding spaces; whether the file exists is checked
// in decode().
bool isRecordingName(const QString& text) {
    const QString suffix = QFileInfo(text.trimmed()).suffix().toLower();
    return suffix == QLatin1String("wav") || suffix == QLatin1String("mp3") ||
           suffix == QLatin1String("ogg") || suffix == QLatin1String("flac");
}

bool decode(const QString& file, const Synthesiser::Sink& sink) {
    if (!QFileInfo(file).isFile()) return false;
    if (!GstFramework::start()) return false;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !source || !decoder || !convert || !resample || !appsink) {
        // Until they are added to the pipeline the elements have no owner, so each one that was
        // made is released here by itself.
        for (GstElement* e : {pipeline, source, decoder, convert, resample, appsink})
            if (e) gst_object_unref(e);
        return false;
    }
    const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
    g_object_set(source, "location", path.constData(), nullptr);
    // These caps make audioconvert and audioresample deliver the one format the sink expects,
    // whatever the file holds. With sync off, samples come as fast as they are decoded instead of
    // at playing speed.
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                        G_TYPE_INT, kSampleRate, "channels", G_TYPE_INT, 1,
                                        "layout", G_TYPE_STRING, "interleaved", nullptr);
    g_object_set(appsink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), source, decoder, convert, resample, appsink, nullptr);
    gst_element_link(source, decoder);
    gst_element_link_many(convert, resample, appsink, nullptr);
    g_signal_connect(decoder, "autoplug-select", G_CALLBACK(&refuseOutsideReaders), nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&linkDecoded), convert);

    bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    bool any = false;
    GstBus* bus = gst_element_get_bus(pipeline);
    while (ok) {
        // Asked on every round, so a stop takes effect even when the decoder has produced nothing
        // yet.
        if (!sink(nullptr, 0)) {
            ok = false;
            break;
        }
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(appsink), kPullTimeout);
        if (sample) {
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                // Copied so that the buffer can be unmapped before the sink runs, however long
                // that takes. A buffer of 960 bytes gives 480 samples, which is 10 ms at 48000 Hz.
                std::vector<int16_t> samples(map.size / 2);
                std::memcpy(samples.data(), map.data, samples.size() * 2);
                gst_buffer_unmap(buffer, &map);
                any = true;
                if (!samples.empty() && !sink(samples.data(), int(samples.size()))) ok = false;
            }
            gst_sample_unref(sample);
            continue;
        }
        // Checked only after a pull came back empty, so samples still waiting at the end of the
        // stream are delivered first.
        if (gst_app_sink_is_eos(GST_APP_SINK(appsink))) break;
        // Errors arrive on the bus, not through appsink; without this check a file that cannot be
        // decoded would keep the loop waiting for an end that never comes.
        GstMessage* m = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_ERROR));
        if (m) {
            gst_message_unref(m);
            ok = false;
        }
    }
    gst_object_unref(bus);
    // GStreamer requires elements to be back in the NULL state before their last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    // A stream that ended without giving a single buffer counts as a failure.
    return ok && any;
}

}  // namespace RecordingDecoder
