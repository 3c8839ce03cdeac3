/*
 * Carries out media commands on channels kept by alias, handing each open, play, stop or close to
 * the channel its alias names. A command given as text is parsed first and then takes the same
 * path as one given as a struct. Opens alone make channels, and a closed channel stays in the map,
 * so a later open of that alias finds it again. The sink is settled when the first channel is made
 * and then serves each later one.
 */
#include "sound/GstMediaCommands.h"

#include <gst/gst.h>

#include <QFileInfo>

#include "platform/FileHelpers.h"
#include "sound/AudioOutput.h"
#include "sound/GstChannel.h"
#include "sound/GstFramework.h"
#include "sound/MediaCommand.h"

GstMediaCommands::GstMediaCommands(Output output) : output_(output) {}

// With the sink marked as chosen, channelFor never reaches its detection and hands this name to
// each channel as it stands.
GstMediaCommands::GstMediaCommands(const QString& sinkFactory)
    : output_(Output::Null), sinkFactory_(sinkFactory), sinkChosen_(true) {}

GstMediaCommands::~GstMediaCommands() = default;

// The check runs once and its answer stands for the rest of the process, a failure included. The
// playbin factory is looked up only to see that it exists, so its reference is dropped at once.
bool GstMediaCommands::frameworkAvailable() {
    static const bool available = [] {
        if (!GstFramework::start()) return false;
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

// The reference stays good when the map grows, because the map holds shared pointers and a rehash
// moves those, not the channels. No code here takes an entry out.
GstChannel& GstMediaCommands::channelFor(const QString& alias) {
    if (const auto found = find(alias)) return *found;
    // Detection is put off until a channel is needed, so making the interpreter never has to look
    // for a device.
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
            // The alias is looked at before the file: an open on an alias in use answers
            // MediaAliasInUse even when the file is missing. A new alias with a missing file
            // leaves a closed channel behind, on which play and stop answer MediaAliasNotOpen.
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
            return c->play(command.fromMs, command.wait, command.whenEnded);
        }
        case MediaCommand::Verb::Close:
            // Closing an alias that is not open is harmless.
            if (const auto c = find(command.alias)) c->close();
            return MediaOk;
    }
    return MediaUnknownCommand;
}

bool GstMediaCommands::holds(const QString& alias, const QString& file) const {
    // The channel holds the path the name was found at; a name found only
    // ignoring case never matches it, as a file named exactly so may appear.
    const std::shared_ptr<const GstChannel> c = find(alias);
    return c && !file.isEmpty() && c->holdsUnchanged(FileHelpers::toNative(file));
}

GstMediaCommands::ChannelStatus GstMediaCommands::status(const QString& alias) const {
    ChannelStatus s;
    const std::shared_ptr<const GstChannel> c = find(alias);
    // An alias never opened gets the defaults: not open, not playing, position and duration -1.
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
