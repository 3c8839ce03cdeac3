#include "sound/GstMediaCommands.h"

#include <gst/gst.h>

#include <QFileInfo>

#include "platform/FileHelpers.h"
#include "sound/AudioOutput.h"
#include "sound/GstChannel.h"
#include "sound/MediaCommand.h"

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

GstMediaCommands::GstMediaCommands(Output output) : output_(output) {}

GstMediaCommands::GstMediaCommands(const QString& sinkFactory)
    : output_(Output::Null), sinkFactory_(sinkFactory), sinkChosen_(true) {}

GstMediaCommands::~GstMediaCommands() = default;

bool GstMediaCommands::frameworkAvailable() {
    static const bool available = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
        keepToLocalFiles();
        GstElementFactory* playbin = gst_element_factory_find("playbin");
        if (!playbin) return false;
        gst_object_unref(playbin);
        return true;
    }();
    return available;
}

int GstMediaCommands::sendCommand(const QString& command) {
    const MediaCommandParse parsed = parseMediaCommand(command);
    return parsed.command ? execute(*parsed.command) : parsed.error;
}

std::shared_ptr<GstChannel> GstMediaCommands::find(const QString& alias) const {
    return channels_.value(alias.toUpper());
}

GstChannel& GstMediaCommands::channelFor(const QString& alias) {
    if (const auto found = find(alias)) return *found;
    if (!sinkChosen_) {
        sinkFactory_ = output_ == Output::Detect ? AudioOutput::deviceSinkFactory() : QString();
        sinkChosen_ = true;
    }
    return **channels_.insert(alias.toUpper(), std::make_shared<GstChannel>(sinkFactory_));
}

int GstMediaCommands::execute(const MediaCommand& command) {
    switch (command.verb) {
        case MediaCommand::Verb::Open: {
            if (!frameworkAvailable()) return MediaNoFramework;
            GstChannel& c = channelFor(command.alias);
            if (c.isOpen()) return MediaAliasInUse;
            const QString path = FileHelpers::resolve(command.file);
            if (command.file.isEmpty() || !QFileInfo(path).isFile()) return MediaFileNotFound;
            return c.open(path, command.deviceType);
        }
        case MediaCommand::Verb::Play:
        case MediaCommand::Verb::Stop: {
            // The channel lives on while a waited play runs, even if it is closed meanwhile.
            const std::shared_ptr<GstChannel> c = find(command.alias);
            if (!c || !c->isOpen()) return MediaAliasNotOpen;
            if (command.verb == MediaCommand::Verb::Stop) {
                c->stop();
                return MediaOk;
            }
            return c->play(command.fromMs, command.wait);
        }
        case MediaCommand::Verb::Close:
            // Closing an alias that is not open is harmless.
            if (const auto c = find(command.alias)) c->close();
            return MediaOk;
    }
    return MediaUnknownCommand;
}

GstMediaCommands::ChannelStatus GstMediaCommands::status(const QString& alias) const {
    ChannelStatus s;
    const std::shared_ptr<const GstChannel> c = find(alias);
    if (!c) return s;
    s.open = c->isOpen();
    s.playing = c->isPlaying();
    s.positionMs = c->positionMs();
    s.durationMs = c->durationMs();
    s.renderedBuffers = c->renderedBuffers();
    s.firstRenderSincePlayNs = c->firstRenderSincePlayNs();
    return s;
}

int GstMediaCommands::stalls(const QString& alias) const {
    const std::shared_ptr<const GstChannel> c = find(alias);
    return c ? c->stalls() : 0;
}

int GstMediaCommands::replaysAfterStall(const QString& alias) const {
    const std::shared_ptr<const GstChannel> c = find(alias);
    return c ? c->replaysAfterStall() : 0;
}

GstMediaCommands& systemMediaCommands() {
    static GstMediaCommands commands;
    return commands;
}
