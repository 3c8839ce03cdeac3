/*
 * Checks a finished video file from two sides. One runs the command line discoverer and picks
 * size, rate, length and stream kinds out of its text; the other decodes the file through a
 * GStreamer pipeline into memory. In that pipeline each stream the decoder finds gets its own
 * branch, ending in a sink whose handoff signal passes every buffer to a callback that appends to
 * one shared DecodedVideo. The calling thread blocks until the end of the stream, an error or a
 * time limit, and returns the result only once the pipeline has been stopped. Grey pictures
 * gathered this way can then be compared pixel by pixel.
 */
#pragma once

// Reading a written video back, as a player would: what gst-discoverer-1.0
// says of it, and its decoded pictures (small grey copies) and sound.

#include <gst/gst.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Fields the tool's text doesn't yield keep their zero or false, so a missing value reads as 0 and
// not as an error.
struct DiscoveredVideo {
    bool ok = false;
    QString text;  // the tool's whole answer
    int width = 0, height = 0;
    double fps = 0;
    double seconds = 0;
    bool hasVideo = false, hasAudio = false;
};

// A tone's samples, mono, for sound files whose start is easy to find.
inline std::vector<int16_t> sineTone(double frequency, double seconds, int rate) {
    // The sample count is cut to a whole number: 0.5 s at 22050 gives 11025. The peak of 12000
    // stays well inside the 16-bit range.
    std::vector<int16_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return s;
}

inline bool haveDiscoverer() {
    return !QStandardPaths::findExecutable(QStringLiteral("gst-discoverer-1.0")).isEmpty();
}

// The factory found comes with a reference that has to be given back; afterwards the pointer is
// only compared with null, never followed.
inline bool haveDecoder(const char* factory) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    GstElementFactory* f = gst_element_factory_find(factory);
    if (f) gst_object_unref(f);
    return f != nullptr;
}

// Waits up to a minute for the tool. If it can't start or doesn't finish, the result keeps ok
// false and an empty text. ok also needs a width, so a file with sound alone comes back with ok
// false though its other fields are filled.
inline DiscoveredVideo discover(const QString& path) {
    DiscoveredVideo d;
    QProcess p;
    p.start(QStringLiteral("gst-discoverer-1.0"), {QStringLiteral("-v"), path});
    if (!p.waitForFinished(60000)) return d;
    d.text = QString::fromUtf8(p.readAllStandardOutput());
    // Gives the first capture of the first match, or an empty string, which toInt() turns into 0.
    const auto number = [&](const QString& pattern) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(d.text);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    d.width = number(QStringLiteral("Width: (\\d+)")).toInt();
    d.height = number(QStringLiteral("Height: (\\d+)")).toInt();
    // The rate is written as a fraction, so 30000/1001 becomes about 29.97. A zero denominator
    // leaves fps at 0 instead of dividing by it.
    const QRegularExpressionMatch rate =
        QRegularExpression(QStringLiteral("Frame rate: (\\d+)/(\\d+)")).match(d.text);
    if (rate.hasMatch() && rate.captured(2).toInt() > 0)
        d.fps = rate.captured(1).toDouble() / rate.captured(2).toDouble();
    // Hours, minutes and seconds with a fraction: 0:01:02.5 becomes 0 + 60 + 2.5 = 62.5.
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("Duration: (\\d+):(\\d+):([0-9.]+)")).match(d.text);
    if (length.hasMatch())
        d.seconds = length.captured(1).toInt() * 3600 + length.captured(2).toInt() * 60 +
                    length.captured(3).toDouble();
    d.hasVideo = d.text.contains(QStringLiteral("video #")) ||
                 d.text.contains(QStringLiteral("video:"), Qt::CaseInsensitive);
    d.hasAudio = d.text.contains(QStringLiteral("audio #")) ||
                 d.text.contains(QStringLiteral("audio:"), Qt::CaseInsensitive);
    d.ok = p.exitCode() == 0 && d.width > 0;
    return d;
}

// The decoded file: every picture scaled to `gridWidth` columns, grey, and
// the sound as mono at the tone finder's rate.
struct DecodedVideo {
    std::vector<QImage> pictures;
    // Entry i is the time of pictures[i] in nanoseconds; a buffer without a time gives -1.
    std::vector<int64_t> picturePtsNs;
    std::vector<int16_t> sound;
    static constexpr int kRate = 22050;  // as the tone finder reads
};

namespace video_read_back {

struct Sinks {
    DecodedVideo* out;
    GstElement* pipeline;
};

// Runs on a streaming thread of the pipeline, once per decoded picture. The size comes from the
// pad's caps because the buffer holds bare bytes; without caps both sides stay 0 and the picture
// is dropped before anything is mapped.
inline void onVideo(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer data) {
    auto* out = static_cast<DecodedVideo*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    int w = 0, h = 0;
    if (caps) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "width", &w);
        gst_structure_get_int(s, "height", &h);
        gst_caps_unref(caps);
    }
    GstMapInfo map;
    if (w <= 0 || h <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    // A width of 176 keeps its 176 bytes a row, while 178 rounds up to 180.
    const int stride = (w + 3) / 4 * 4;  // GRAY8 rows are 4-byte aligned
    QImage image(map.data, w, h, stride, QImage::Format_Grayscale8);
    // The QImage only wraps the mapped memory, which is gone after the unmap below, so a deep copy
    // has to be kept.
    out->pictures.push_back(image.copy());
    out->picturePtsNs.push_back(int64_t(GST_BUFFER_PTS(buffer)));
    gst_buffer_unmap(buffer, &map);
}

inline void onAudio(GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
    auto* out = static_cast<DecodedVideo*>(data);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    const auto* s = reinterpret_cast<const int16_t*>(map.data);
    // The size is in bytes and a mono sample takes two, hence the halving. Buffers are appended in
    // the order they arrive and make one continuous track.
    out->sound.insert(out->sound.end(), s, s + map.size / 2);
    gst_buffer_unmap(buffer, &map);
}

// Builds convert, scale, filter and sink for one stream and returns the first of them, whose sink
// pad the caller still has to link. Only the width is fixed for pictures, so the scaler chooses a
// height that fits the shape.
inline GstElement* branch(GstElement* pipeline, bool video, int gridWidth, gpointer out) {
    GstElement* convert =
        gst_element_factory_make(video ? "videoconvert" : "audioconvert", nullptr);
    GstElement* scale = gst_element_factory_make(video ? "videoscale" : "audioresample", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    GstCaps* caps = video ? gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "GRAY8",
                                                "width", G_TYPE_INT, gridWidth, nullptr)
                          : gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE",
                                                "channels", G_TYPE_INT, 1, "rate", G_TYPE_INT,
                                                DecodedVideo::kRate, nullptr);
    // The filter holds its own reference to the caps, so the local one is released straight after.
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // Without sync off the sink would wait for each buffer's time and decoding would last as long
    // as the video. Handoffs are off by default, and no callback would run.
    g_object_set(sink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
    g_signal_connect(sink, "handoff", G_CALLBACK(video ? onVideo : onAudio), out);
    gst_bin_add_many(GST_BIN(pipeline), convert, scale, filter, sink, nullptr);
    gst_element_link_many(convert, scale, filter, sink, nullptr);
    // The pipeline is already on its way to playing when a branch is added, and new elements start
    // out stopped; unless they catch up, no data flows through them.
    for (GstElement* e : {convert, scale, filter, sink}) gst_element_sync_state_with_parent(e);
    return convert;
}

struct PadContext {
    GstElement* pipeline;
    int gridWidth;
    DecodedVideo* out;
};

// Called for each stream the decoder exposes, since its output pads don't exist until the file has
// been looked into. A caps name such as video/x-raw selects the picture branch, anything else the
// sound branch. The name belongs to the caps and must be read before they are released.
inline void onPad(GstElement*, GstPad* pad, gpointer data) {
    auto* c = static_cast<PadContext*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const bool video =
        g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video");
    gst_caps_unref(caps);
    GstElement* first = branch(c->pipeline, video, c->gridWidth, c->out);
    GstPad* sinkPad = gst_element_get_static_pad(first, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

}  // namespace video_read_back

// An error or the 120 second limit isn't reported: the caller gets whatever was decoded until
// then, perhaps nothing, and should check that the vectors are filled.
inline DecodedVideo decodeVideo(const QString& path, int gridWidth = 176) {
    DecodedVideo out;
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decode = gst_element_factory_make("decodebin", nullptr);
    g_object_set(source, "location", QFile::encodeName(path).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, decode, nullptr);
    gst_element_link(source, decode);
    // The callbacks keep pointers to this context and to out, both on this stack frame, so the
    // pipeline must be stopped before the function returns.
    video_read_back::PadContext context{pipeline, gridWidth, &out};
    g_signal_connect(decode, "pad-added", G_CALLBACK(video_read_back::onPad), &context);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* m = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    // Going to the null state ends the streaming threads, so nothing writes to out any more. It
    // also has to come before the last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return out;
}

// The mean absolute difference of two grey pictures' pixels inside `area`.
inline double pictureDifference(const QImage& a, const QImage& b, QRect area = {}) {
    // The default area means the whole of the first picture. Both must hold one byte per pixel, as
    // the rows are read as plain bytes.
    if (area.isNull()) area = a.rect();
    area &= a.rect() & b.rect();
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) sum += std::abs(pa[x] - pb[x]);
    }
    // Differences of 3 and 0 over two pixels give 1.5. Areas that don't overlap give 0, the same
    // as equal pictures.
    return area.isEmpty() ? 0 : sum / (area.width() * area.height());
}
