#include "sound/SoundOutput.h"

#include <gst/app/gstappsrc.h>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "sound/AudioOutput.h"
#include "sound/DecodedSound.h"
#include "sound/GstHandles.h"
#include "sound/GstWorkers.h"

namespace {

constexpr int64_t kBlockFrames = DecodedSound::kRate / 200;  // 5 ms
constexpr guint kBytesPerFrame = 2 * DecodedSound::kChannels;
// Fed ahead of the sink: enough to ride over a busy moment, little enough
// that a replaced sound stops soon.
constexpr guint kAheadBytes = 2 * kBlockFrames * kBytesPerFrame;
// A device's ring buffer, in µs: a block is placed about its length minus one
// write ahead of the device's clock, so it is kept short (each press is heard
// that much later), and its writes come every 10 ms.
constexpr gint64 kDeviceBufferUs = 40000;
constexpr gint64 kDeviceWriteUs = 5000;
constexpr uint64_t kWarmUp = ~uint64_t(0);  // the silence that starts the output
constexpr int kWarmUpBlocks = 1;

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool hasProperty(GstElement* element, const char* name) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

}  // namespace

// The pipeline's callbacks hold the output weakly.
struct SoundOutput::Callbacks : WeakHold<SoundOutput> {
    static void onNeedData(GstAppSrc*, guint, gpointer data) {
        if (const auto output = get(data)) output->feed();
    }

    // Blocks of a play that is no longer fed go no further.
    static GstPadProbeReturn onSourceBlock(GstPad*, GstPadProbeInfo* info, gpointer data) {
        const auto output = get(data);
        if (!output) return GST_PAD_PROBE_DROP;
        const uint64_t play = GST_BUFFER_OFFSET(GST_PAD_PROBE_INFO_BUFFER(info));
        if (play != kWarmUp && play != output->play_.load()) return GST_PAD_PROBE_DROP;
        output->passedEnd_ =
            GST_BUFFER_FLAG_IS_SET(GST_PAD_PROBE_INFO_BUFFER(info), GST_BUFFER_FLAG_MARKER);
        output->passed_ = play;
        return GST_PAD_PROBE_OK;
    }

    // Runs on the source's streaming thread, which carries each block to the
    // sink with nothing queued between: the block here is the one passed last.
    static GstPadProbeReturn onSinkBlock(GstPad*, GstPadProbeInfo* info, gpointer data) {
        const auto output = get(data);
        if (!output) return GST_PAD_PROBE_OK;
        const uint64_t play = output->passed_.load();
        if (play == kWarmUp) {
            std::lock_guard lock(output->readyMutex_);
            output->ready_ = true;
            output->readyChanged_.notify_all();
            return GST_PAD_PROBE_OK;
        }
        if (play == 0 || play != output->play_.load()) return GST_PAD_PROBE_OK;
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (output->passedEnd_.load()) {
            const int64_t held = output->heldNs();
            std::lock_guard lock(output->listenerMutex_);
            if (output->endListener_) output->endListener_(play, held);
            return GST_PAD_PROBE_OK;
        }
        output->consumed_ += int64_t(gst_buffer_get_size(buffer) / kBytesPerFrame);
        if (output->device_) {
            int64_t none = 0;
            output->firstNs_.compare_exchange_strong(none, steadyNowNs());
        }
        return GST_PAD_PROBE_OK;
    }

    // The null sink renders each block at its time.
    static void onHandoff(GstElement*, GstBuffer*, GstPad*, gpointer data) {
        const auto output = get(data);
        if (!output || output->passedEnd_.load()) return;
        const uint64_t play = output->passed_.load();
        if (play == 0 || play != output->play_.load()) return;
        ++output->rendered_;
        int64_t none = 0;
        output->firstNs_.compare_exchange_strong(none, steadyNowNs());
    }

    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            if (const auto output = get(data)) {
                output->failed_ = true;
                std::lock_guard lock(output->readyMutex_);
                output->readyChanged_.notify_all();
            }
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
};

std::shared_ptr<SoundOutput> SoundOutput::make(const QString& sinkFactory) {
    GstElement* sink = AudioOutput::makeSink(sinkFactory);
    if (!sink) return nullptr;
    const bool nullSink = AudioOutput::isNullSink(sink);
    std::shared_ptr<SoundOutput> output(new SoundOutput(!nullSink));
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    if (!pipeline || !source || !convert || !resample) {
        for (GstElement* e : {pipeline, source, convert, resample, sink})
            if (e) gst_object_unref(e);
        return nullptr;
    }
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
        gst_object_unref(pipeline);
        return nullptr;
    }
    GstCaps* caps = DecodedSound::caps();
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "max-bytes",
                 guint64(kAheadBytes), nullptr);
    gst_caps_unref(caps);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &Callbacks::onNeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, Callbacks::hold(output),
                              &Callbacks::release);
    Callbacks::addProbe(source, "src", GST_PAD_PROBE_TYPE_BUFFER, &Callbacks::onSourceBlock,
                        output);
    Callbacks::addProbe(sink, "sink", GST_PAD_PROBE_TYPE_BUFFER, &Callbacks::onSinkBlock, output);
    if (nullSink) {
        g_signal_connect_data(
            sink, "handoff", G_CALLBACK(&Callbacks::onHandoff), Callbacks::hold(output),
            GClosureNotify(+[](gpointer data, GClosure*) { Callbacks::release(data); }),
            GConnectFlags(0));
    }
    if (hasProperty(sink, "buffer-time")) {
        // A device's sink places each block at its time on the device's own
        // clock; a play after a quiet while is placed anew at once, not
        // joined to the sound before it.
        g_object_set(sink, "buffer-time", kDeviceBufferUs, "latency-time", kDeviceWriteUs,
                     "discont-wait", guint64(0), nullptr);
    } else {
        // The null sink and others keep time by the system clock.
        GstClock* clock = gst_system_clock_obtain();
        gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
        gst_object_unref(clock);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Callbacks::onMessage, Callbacks::hold(output),
                             &Callbacks::release);
    gst_object_unref(bus);
    output->pipeline_ = pipeline;
    output->source_ = source;
    output->sink_ = sink;
    return output;
}

SoundOutput::~SoundOutput() {
    if (!pipeline_) return;
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    // A stalled sink may hold its state change a long while.
    GstWorkers::tearDown(std::exchange(pipeline_, nullptr));
}

void SoundOutput::start() {
    const auto work = [weak = weak_from_this()](GstElement* pipeline) {
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            if (const auto output = weak.lock()) {
                output->failed_ = true;
                std::lock_guard lock(output->readyMutex_);
                output->readyChanged_.notify_all();
            }
            return;
        }
        if (const auto output = weak.lock()) {
            std::lock_guard lock(output->feedMutex_);
            for (int i = 0; i < kWarmUpBlocks; ++i)
                gst_app_src_push_buffer(GST_APP_SRC(output->source_),
                                        output->makeBlock(Block::Silence, kBlockFrames, kWarmUp));
        }
    };
    if (device_)
        GstWorkers::start(pipeline_, work);
    else
        work(pipeline_);
}

bool SoundOutput::awaitReady(int limitMs) {
    std::unique_lock lock(readyMutex_);
    readyChanged_.wait_for(lock, std::chrono::milliseconds(limitMs),
                           [this] { return ready_ || failed_.load(); });
    return ready_ && !failed_.load();
}

int64_t SoundOutput::heldNs() const {
    if (!GST_IS_AUDIO_BASE_SINK(sink_)) return 0;
    GstAudioRingBuffer* ring = GST_AUDIO_BASE_SINK(sink_)->ringbuffer;
    if (!ring) return 0;
    return int64_t(
        gst_util_uint64_scale(gst_audio_ring_buffer_delay(ring), GST_SECOND, DecodedSound::kRate));
}

void SoundOutput::setEndListener(std::function<void(uint64_t, int64_t)> listener) {
    std::lock_guard lock(listenerMutex_);
    endListener_ = std::move(listener);
}

uint64_t SoundOutput::runningTimeNow() const {
    GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(pipeline_));
    if (!clock) return 0;
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    const GstClockTime base = gst_element_get_base_time(pipeline_);
    return now > base ? now - base : 0;
}

GstBuffer* SoundOutput::makeBlock(Block kind, int64_t frames, uint64_t play) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(frames) * kBytesPerFrame, nullptr);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        const int64_t copied =
            kind == Block::Sound
                ? sound_->copy(nextFrame_, frames, reinterpret_cast<int16_t*>(map.data))
                : 0;
        std::fill(map.data + copied * kBytesPerFrame, map.data + map.size, 0);
        gst_buffer_unmap(buffer, &map);
    }
    // Marked, not a gap: a sink waits on the clock for a gap's time.
    if (kind == Block::End) GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_MARKER);
    if (play == kWarmUp) nextPts_ = runningTimeNow();
    const uint64_t duration =
        gst_util_uint64_scale(uint64_t(frames), GST_SECOND, DecodedSound::kRate);
    GST_BUFFER_PTS(buffer) = nextPts_;
    GST_BUFFER_DURATION(buffer) = duration;
    GST_BUFFER_OFFSET(buffer) = play;
    nextPts_ += duration;
    return buffer;
}

void SoundOutput::play(uint64_t play, const std::shared_ptr<DecodedSound>& sound,
                       int64_t fromFrame) {
    {
        std::lock_guard lock(feedMutex_);
        sound_ = sound;
        fedPlay_ = play;
        nextFrame_ = fromFrame;
        // At the press: the null sink renders each block at its time.
        nextPts_ = runningTimeNow();
        gapFed_ = false;
        consumed_ = 0;
        firstNs_ = 0;
        play_ = play;
    }
    // More comes from the decoder (a long file) and when the source asks.
    sound->setListener([weak = weak_from_this()] {
        if (const auto output = weak.lock()) output->feed();
    });
    feed();
}

void SoundOutput::silence() {
    std::lock_guard lock(feedMutex_);
    play_ = 0;
    fedPlay_ = 0;
    sound_.reset();
    gapFed_ = true;
}

void SoundOutput::feed() {
    std::lock_guard lock(feedMutex_);
    if (!sound_ || gapFed_) return;
    GstAppSrc* source = GST_APP_SRC(source_);
    while (gst_app_src_get_current_level_bytes(source) < kAheadBytes) {
        const int64_t available = sound_->frames() - nextFrame_;
        if (available <= 0) {
            if (sound_->decoding()) return;  // the decoder tells when it has more
            gst_app_src_push_buffer(source, makeBlock(Block::End, kBlockFrames, fedPlay_));
            gapFed_ = true;
            sound_->setListener({});
            sound_.reset();
            return;
        }
        const int64_t frames = std::min(available, kBlockFrames);
        GstBuffer* block = makeBlock(Block::Sound, frames, fedPlay_);
        nextFrame_ += frames;
        gst_app_src_push_buffer(source, block);
    }
}
