#include "GstMediaCommands.h"

#include <gst/gst.h>

#include <QFileInfo>

#include "AudioOutput.h"
#include "GstChannel.h"
#include "MediaCommand.h"
#include "platform/Cp932.h"
#include "platform/FileHelpers.h"

GstMediaCommands::GstMediaCommands(Output output) : output_(output) {}

GstMediaCommands::~GstMediaCommands() = default;

bool GstMediaCommands::frameworkAvailable() {
    static const bool available = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
        GstElementFactory* playbin = gst_element_factory_find("playbin");
        if (!playbin) return false;
        gst_object_unref(playbin);
        return true;
    }();
    return available;
}

int GstMediaCommands::sendCommand(const QByteArray& command) {
    const MediaCommandParse parsed = parseMediaCommand(Cp932::decode(command));
    return parsed.command ? execute(*parsed.command) : parsed.error;
}

GstChannel* GstMediaCommands::channel(const QString& alias, bool create) {
    const QString key = alias.toUpper();
    auto found = channels_.find(key);
    if (found != channels_.end()) return found->get();
    if (!create) return nullptr;
    if (!sinkChosen_) {
        sinkFactory_ = output_ == Output::Detect ? AudioOutput::deviceSinkFactory() : QString();
        sinkChosen_ = true;
    }
    return channels_.insert(key, std::make_shared<GstChannel>(sinkFactory_))->get();
}

int GstMediaCommands::execute(const MediaCommand& command) {
    switch (command.verb) {
        case MediaCommand::Verb::Open: {
            if (!frameworkAvailable()) return MediaNoFramework;
            GstChannel* c = channel(command.alias, true);
            if (c->isOpen()) return MediaAliasInUse;
            const QString path = FileHelpers::resolve(command.file);
            if (command.file.isEmpty() || !QFileInfo(path).isFile()) return MediaFileNotFound;
            return c->open(path, command.deviceType);
        }
        case MediaCommand::Verb::Play:
        case MediaCommand::Verb::Stop: {
            // The channel lives on while a waited play runs, even if it is closed meanwhile.
            const auto found = channels_.find(command.alias.toUpper());
            if (found == channels_.end() || !(*found)->isOpen()) return MediaAliasNotOpen;
            const std::shared_ptr<GstChannel> c = *found;
            if (command.verb == MediaCommand::Verb::Stop) {
                c->stop();
                return MediaOk;
            }
            return c->play(command.fromMs, command.wait);
        }
        case MediaCommand::Verb::Close:
            // Closing an alias that is not open is harmless.
            if (GstChannel* c = channel(command.alias, false)) c->close();
            return MediaOk;
    }
    return MediaUnknownCommand;
}

GstMediaCommands::ChannelStatus GstMediaCommands::status(const QString& alias) const {
    ChannelStatus s;
    const auto found = channels_.find(alias.toUpper());
    if (found == channels_.end()) return s;
    const GstChannel& c = **found;
    s.open = c.isOpen();
    s.playing = c.isPlaying();
    s.positionMs = c.positionMs();
    s.durationMs = c.durationMs();
    s.renderedBuffers = c.renderedBuffers();
    s.firstRenderSincePlayNs = c.firstRenderSincePlayNs();
    return s;
}

GstMediaCommands& systemMediaCommands() {
    static GstMediaCommands commands;
    return commands;
}
