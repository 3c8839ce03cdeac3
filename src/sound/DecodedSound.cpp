#include "sound/DecodedSound.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "sound/AudioOutput.h"
#include "sound/GstHandles.h"
#include "sound/GstWorkers.h"

namespace {

constexpr int kPlayFlagAudio = 0x2;  // playbin: audio only, no video or subtitles

}  // namespace

// The decoder's callbacks hold the sound weakly: a sound dropped while its
// file is still decoding is not kept alive by its decoder.
struct DecodedSound::Callbacks : WeakHold<DecodedSound> {
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_EOS;
        const auto sound = get(data);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (sound && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            sound->append(reinterpret_cast<const int16_t*>(map.data),
                          int64_t(map.size) / (2 * kChannels));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return sound ? GST_FLOW_OK : GST_FLOW_EOS;
    }

    static GstPadProbeReturn onCaps(GstPad*, GstPadProbeInfo* info, gpointer data) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_CAPS) {
            if (const auto sound = get(data)) {
                std::lock_guard lock(sound->mutex_);
                sound->hasAudio_ = true;
            }
        }
        return GST_PAD_PROBE_OK;
    }

    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
            if (const auto sound = get(data)) sound->finish(type == GST_MESSAGE_ERROR);
        } else if (type == GST_MESSAGE_DURATION_CHANGED || type == GST_MESSAGE_ASYNC_DONE) {
            if (const auto sound = get(data)) {
                // Ready to play and no sound in it (a picture, a silent film):
                // it may hold there without an end.
                gint audioStreams = 1;
                if (type == GST_MESSAGE_ASYNC_DONE &&
                    g_object_class_find_property(G_OBJECT_GET_CLASS(GST_MESSAGE_SRC(message)),
                                                 "n-audio"))
                    g_object_get(GST_MESSAGE_SRC(message), "n-audio", &audioStreams, nullptr);
                if (audioStreams == 0) sound->finish(true);
                gint64 duration = -1;
                if (gst_element_query_duration(GST_ELEMENT(GST_MESSAGE_SRC(message)),
                                               GST_FORMAT_TIME, &duration) &&
                    duration >= 0) {
                    std::lock_guard lock(sound->mutex_);
                    sound->estimatedMs_ = duration / GST_MSECOND;
                }
            }
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

GstCaps* DecodedSound::caps() {
    return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                               G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, kRate, "channels",
                               G_TYPE_INT, kChannels, nullptr);
}

namespace {

// A wave file of plain samples (integer or floating-point PCM, one or two
// channels), whose samples are read as they lie in the file: no type finding,
// parser or decoder is needed for it.
struct PlainWave {
    const char* format = nullptr;  // the samples' format, as GStreamer names it
    int rate = 0;
    int channels = 0;
    int frameBytes = 0;
    qint64 dataAt = 0;
    qint64 dataBytes = 0;
};

const char* sampleFormat(uint32_t tag, uint32_t bits) {
    if (tag == 1 && bits == 8) return "U8";
    if (tag == 1 && bits == 16) return "S16LE";
    if (tag == 1 && bits == 24) return "S24LE";
    if (tag == 1 && bits == 32) return "S32LE";
    if (tag == 3 && bits == 32) return "F32LE";
    if (tag == 3 && bits == 64) return "F64LE";
    return nullptr;
}

std::optional<PlainWave> plainWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = file.read(4096);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto le = [&head](qsizetype at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(head[at + i]);
        return v;
    };
    PlainWave wave;
    for (qsizetype at = 12; at + 8 <= head.size();) {
        const uint32_t size = le(at + 4, 4);
        if (head.mid(at, 4) == "fmt ") {
            if (size < 16 || at + 24 > head.size()) return std::nullopt;
            const uint32_t channels = le(at + 10, 2), rate = le(at + 12, 4);
            const uint32_t align = le(at + 20, 2), bits = le(at + 22, 2);
            wave.format = sampleFormat(le(at + 8, 2), bits);
            if (!wave.format || channels < 1 || channels > 2 || rate < 1000 || rate > 768000 ||
                align != channels * bits / 8)
                return std::nullopt;
            wave.rate = int(rate);
            wave.channels = int(channels);
            wave.frameBytes = int(align);
        } else if (head.mid(at, 4) == "data") {
            if (!wave.format) return std::nullopt;
            wave.dataAt = at + 8;
            // A file cut short holds what is there.
            const qint64 there = std::max<qint64>(file.size() - wave.dataAt, 0);
            wave.dataBytes = std::min<qint64>(size, there) / wave.frameBytes * wave.frameBytes;
            return wave;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

// A decoder's pipeline and its appsink, where the samples come out.
struct Reader {
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;  // a new reference
};

// Hands the wave's samples to the appsrc in blocks, as it asks for them.
struct WaveFeed {
    QFile file;
    qint64 left = 0;
    qint64 blockBytes = 0;  // whole frames only: converters take no part of one

    static void onNeedData(GstAppSrc* source, guint, gpointer data) {
        auto* feed = static_cast<WaveFeed*>(data);
        const qint64 wanted = std::min(feed->left, feed->blockBytes);
        QByteArray block = wanted > 0 ? feed->file.read(wanted) : QByteArray();
        if (block.isEmpty()) {
            gst_app_src_end_of_stream(source);
            return;
        }
        feed->left -= block.size();
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(block.size()), nullptr);
        gst_buffer_fill(buffer, 0, block.constData(), gsize(block.size()));
        gst_app_src_push_buffer(source, buffer);
    }
    static void release(gpointer data) { delete static_cast<WaveFeed*>(data); }
};

// The wave's samples fed as they are, converted up to the appsink.
Reader waveReader(const QString& path, const PlainWave& wave) {
    auto feed = std::make_unique<WaveFeed>();
    feed->file.setFileName(path);
    if (!feed->file.open(QIODevice::ReadOnly) || !feed->file.seek(wave.dataAt)) return {};
    feed->left = wave.dataBytes;
    feed->blockBytes = qint64(wave.frameBytes) * 4096;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !source || !convert || !resample || !sink) {
        for (GstElement* e : {pipeline, source, convert, resample, sink})
            if (e) gst_object_unref(e);
        return {};
    }
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, wave.format,
                                        "layout", G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                        wave.rate, "channels", G_TYPE_INT, wave.channels, nullptr);
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "stream-type",
                 GST_APP_STREAM_TYPE_STREAM, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
        gst_object_unref(pipeline);
        return {};
    }
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &WaveFeed::onNeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, feed.release(), &WaveFeed::release);
    return {pipeline, GST_ELEMENT(gst_object_ref(sink))};
}

// Any other file: playbin finds what it is and decodes its sound only.
Reader anyFileReader(const QString& path) {
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    g_clear_error(&error);
    if (!uri) return {};
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* audio = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! appsink name=pcm sync=false", TRUE, &error);
    g_clear_error(&error);
    if (!playbin || !audio) {
        g_free(uri);
        if (playbin) gst_object_unref(playbin);
        if (audio) gst_object_unref(audio);
        return {};
    }
    // Taken before playbin takes the bin over.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(audio), "pcm");
    g_object_set(playbin, "uri", uri, "audio-sink", audio, "flags", kPlayFlagAudio, nullptr);
    g_free(uri);
    // A video file given as a sound still has its video stream looked at; left to
    // itself, playbin would try the installed video sinks, and some of them crash
    // without a display of their kind. A sink of our own that takes anything stops that.
    if (GstElement* video = gst_element_factory_make("fakesink", nullptr)) {
        g_object_set(video, "sync", FALSE, nullptr);
        g_object_set(playbin, "video-sink", video, nullptr);
    }
    g_signal_connect(playbin, "element-setup",
                     G_CALLBACK(+[](GstElement*, GstElement* element, gpointer) {
                         AudioOutput::setUpDecoderElement(element);
                     }),
                     nullptr);
    return {playbin, sink};
}

}  // namespace

std::shared_ptr<DecodedSound> DecodedSound::start(const QString& path) {
    // A key's click is most often a plain wave file: its reader loads none of
    // playbin's, the parsers' or the decoders' libraries.
    const std::optional<PlainWave> wave = plainWave(path);
    const auto [decoder, sink] = wave ? waveReader(path, *wave) : anyFileReader(path);
    if (!decoder) return nullptr;
    std::shared_ptr<DecodedSound> sound(new DecodedSound);
    GstCaps* format = caps();
    g_object_set(sink, "caps", format, nullptr);
    gst_caps_unref(format);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Callbacks::onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, Callbacks::hold(sound),
                               &Callbacks::release);
    Callbacks::addProbe(sink, "sink", GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Callbacks::onCaps,
                        sound);
    gst_object_unref(sink);
    GstBus* bus = gst_element_get_bus(decoder);
    gst_bus_set_sync_handler(bus, &Callbacks::onMessage, Callbacks::hold(sound),
                             &Callbacks::release);
    gst_object_unref(bus);
    sound->decoder_ = decoder;
    // A local file: nothing here waits on anything outside the process.
    if (gst_element_set_state(decoder, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        sound->finish(true);
    return sound;
}

DecodedSound::~DecodedSound() {
    // The last holder may be a decoding thread: the teardown runs on a worker.
    GstWorkers::tearDown(std::exchange(decoder_, nullptr));
}

void DecodedSound::append(const int16_t* samples, int64_t frameCount) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Decoding) return;
        samples_.insert(samples_.end(), samples, samples + frameCount * kChannels);
    }
    changed_.notify_all();
    notify();
}

void DecodedSound::finish(bool failed) {
    GstElement* decoder = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Decoding) return;
        state_ = failed || !hasAudio_ ? State::Failed : State::Complete;
        decoder = std::exchange(decoder_, nullptr);
        if (state_ == State::Failed) std::vector<int16_t>().swap(samples_);
    }
    changed_.notify_all();
    // Called on a decoding thread, which cannot stop its own pipeline.
    GstWorkers::tearDown(decoder);
    notify();
}

void DecodedSound::notify() {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
    }
    if (listener) listener();
}

void DecodedSound::setListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

DecodedSound::State DecodedSound::await(int64_t enough, int limitMs) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
        return state_ != State::Decoding || int64_t(samples_.size()) / kChannels >= enough;
    });
    return state_;
}

bool DecodedSound::hasAudio() const {
    std::lock_guard lock(mutex_);
    return hasAudio_;
}

bool DecodedSound::complete() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Complete;
}

bool DecodedSound::decoding() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Decoding;
}

int64_t DecodedSound::frames() const {
    std::lock_guard lock(mutex_);
    return int64_t(samples_.size()) / kChannels;
}

int64_t DecodedSound::durationMs() const {
    std::lock_guard lock(mutex_);
    if (state_ == State::Complete) return int64_t(samples_.size()) / kChannels * 1000 / kRate;
    return estimatedMs_;
}

int64_t DecodedSound::copy(int64_t from, int64_t count, int16_t* out) const {
    std::lock_guard lock(mutex_);
    const int64_t available = int64_t(samples_.size()) / kChannels;
    const int64_t n = std::clamp<int64_t>(available - from, 0, count);
    if (n > 0) std::memcpy(out, samples_.data() + from * kChannels, size_t(n * kChannels) * 2);
    return n;
}
