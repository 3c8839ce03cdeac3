#include "sound/GstFramework.h"

#include <gst/gst.h>

namespace {

// Stream descriptions and playlists a sound file could hold: their demuxers
// fetch whatever addresses they list.
bool readsAddressLists(GstElementFactory* factory) {
    static const char* const kinds[] = {"application/x-hls", "application/dash+xml",
                                        "application/vnd.ms-sstr+xml", "application/sdp",
                                        "text/uri-list"};
    for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t; t = t->next) {
        const auto* pad = static_cast<const GstStaticPadTemplate*>(t->data);
        if (pad->direction != GST_PAD_SINK) continue;
        GstCaps* caps = gst_static_caps_get(const_cast<GstStaticCaps*>(&pad->static_caps));
        bool found = false;
        for (guint i = 0; caps && !found && i < gst_caps_get_size(caps); ++i)
            for (const char* kind : kinds)
                if (gst_structure_has_name(gst_caps_get_structure(caps, i), kind)) found = true;
        if (caps) gst_caps_unref(caps);
        if (found) return true;
    }
    return false;
}

// A source of anything but local files (the network, devices, other URI
// schemes). The program's own samples (appsrc: the speech channel) stay.
bool readsBeyondLocalFiles(GstElementFactory* factory) {
    if (gst_element_factory_get_uri_type(factory) != GST_URI_SRC) return false;
    const gchar* const* protocols = gst_element_factory_get_uri_protocols(factory);
    if (!protocols) return false;
    for (; *protocols; ++protocols)
        if (g_ascii_strcasecmp(*protocols, "file") != 0 &&
            g_ascii_strcasecmp(*protocols, "appsrc") != 0)
            return true;
    return false;
}

// Sounds are local files only: the elements that would fetch addresses a file
// lists, or read from anywhere but the file itself, are taken out of this
// process's registry, so that no pipeline can ever be built with them.
void keepToLocalFiles() {
    GstRegistry* registry = gst_registry_get();
    GList* factories = gst_registry_get_feature_list(registry, GST_TYPE_ELEMENT_FACTORY);
    for (GList* f = factories; f; f = f->next) {
        auto* factory = GST_ELEMENT_FACTORY(f->data);
        if (readsBeyondLocalFiles(factory) || readsAddressLists(factory))
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(factory));
    }
    gst_plugin_feature_list_free(factories);
}

}  // namespace

bool GstFramework::start() {
    // A function's static is made once, and a second thread waits for it: the
    // framework's own flag is up before its registry is read in full.
    static const bool started = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
        keepToLocalFiles();
        return true;
    }();
    return started;
}
