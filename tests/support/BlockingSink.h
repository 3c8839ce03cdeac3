#pragma once

#include <gst/base/gstbasesink.h>
#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

// A sound sink that keeps real time as the null sink does, until it is told
// to block: then its next render waits, as a hung sound device's does, until
// it is released (or a second has passed, so a test never hangs on it).
namespace BlockingSink {

inline constexpr const char* kFactory = "milneablockingsink";

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool blocking = false;
    int waiting = 0;   // renders waiting now
    int rendered = 0;  // buffers rendered, by every sink of the kind
    int endsOfStream =
        0;  // sounds rendered to their end (an end of stream, or the block marking it)
};

inline State& state() {
    static State s;
    return s;
}

inline void block() {
    std::lock_guard lock(state().mutex);
    state().blocking = true;
}

inline void release() {
    std::lock_guard lock(state().mutex);
    state().blocking = false;
    state().changed.notify_all();
}

struct Sink {
    GstBaseSink parent;
};
struct SinkClass {
    GstBaseSinkClass parent;
};

G_DEFINE_TYPE(Sink, blocking_sink, GST_TYPE_BASE_SINK)

inline GstFlowReturn render(GstBaseSink*, GstBuffer* buffer) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    ++s.waiting;
    s.changed.wait_for(lock, std::chrono::seconds(1), [&s] { return !s.blocking; });
    --s.waiting;
    ++s.rendered;
    // A channel's output plays on after a sound: the block it marks after the
    // sound's last one is that sound's end.
    if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_MARKER)) ++s.endsOfStream;
    return GST_FLOW_OK;
}

inline gboolean event(GstBaseSink* sink, GstEvent* e) {
    if (GST_EVENT_TYPE(e) == GST_EVENT_EOS) {
        std::lock_guard lock(state().mutex);
        ++state().endsOfStream;
    }
    return GST_BASE_SINK_CLASS(blocking_sink_parent_class)->event(sink, e);
}

inline void blocking_sink_class_init(SinkClass* klass) {
    static GstStaticPadTemplate pad = GST_STATIC_PAD_TEMPLATE(
        "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw, format=(string)S16LE"));
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &pad);
    gst_element_class_set_static_metadata(element, "Blocking sink", "Sink/Audio",
                                          "Renders in real time until told to block", "tests");
    GST_BASE_SINK_CLASS(klass)->render = render;
    GST_BASE_SINK_CLASS(klass)->event = event;
}

inline void blocking_sink_init(Sink* sink) { gst_base_sink_set_sync(GST_BASE_SINK(sink), TRUE); }

// Makes the kind known to this process's registry, so channels can be built on it.
inline bool registerFactory() {
    static const bool done =
        gst_element_register(nullptr, kFactory, GST_RANK_NONE, blocking_sink_get_type());
    return done;
}

}  // namespace BlockingSink
