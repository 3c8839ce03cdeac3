#pragma once

#include <gst/gst.h>

#include <memory>

// What a pipeline's callbacks are given to reach their object: a weak hold,
// so that a pipeline still running never keeps its object alive; freed by
// GStreamer with the callback.
template <class T>
struct WeakHold {
    static gpointer hold(const std::shared_ptr<T>& object) { return new std::weak_ptr<T>(object); }
    static void release(gpointer data) { delete static_cast<std::weak_ptr<T>*>(data); }
    static std::shared_ptr<T> get(gpointer data) {
        return static_cast<std::weak_ptr<T>*>(data)->lock();
    }

    // A probe on the element's named static pad, holding the object weakly.
    static void addProbe(GstElement* element, const char* pad, GstPadProbeType type,
                         GstPadProbeCallback callback, const std::shared_ptr<T>& object) {
        GstPad* p = gst_element_get_static_pad(element, pad);
        gst_pad_add_probe(p, type, callback, hold(object), &release);
        gst_object_unref(p);
    }
};
