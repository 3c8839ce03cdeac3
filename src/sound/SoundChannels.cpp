/*
 * Turns each play of a sound into a short run of stop, close, open and play commands for the sink,
 * addressed by the channel's alias. Both play and playThen go through reopen first, and its answer
 * decides what is sent next. Which file a channel holds is known to the sink alone; nothing here
 * remembers it. The listener, when one is set, hears of a start before the play command goes out,
 * so a waited play is not reported late.
 */
#include "sound/SoundChannels.h"

#include <QObject>
#include <QPointer>
#include <thread>

#include "platform/FileHelpers.h"
#include "platform/Ports.h"
#include "sound/GstMediaCommands.h"
#include "sound/MediaCommand.h"
#include "sound/MediaCommandSink.h"
#include "sound/PlayReport.h"

namespace {

// Blanks only, as the ending is compared after a plain trim.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

SoundChannels::SoundChannels(const AppInfo& app, Waiter& waiter)
    : SoundChannels(systemMediaCommands(), app, waiter) {}

SoundChannels::SoundChannels(MediaCommandSink& sink, const AppInfo& app, Waiter& waiter)
    : sink_(sink), app_(app), waiter_(waiter) {}

QString SoundChannels::aliasOf(SoundChannel channel) const {
    return app_.executableName() + channelName(channel);
}

int SoundChannels::send(MediaCommand::Verb verb, const QString& alias, bool wait,
                        std::function<void()> whenEnded) {
    MediaCommand c;
    c.verb = verb;
    c.alias = alias;
    c.wait = wait;
    c.whenEnded = std::move(whenEnded);
    // A play names its start, 0 ms, so a held file is heard from its beginning again.
    if (verb == MediaCommand::Verb::Play) c.fromMs = 0;
    return sink_.execute(c);
}

std::optional<MediaCommand::DeviceType> SoundChannels::deviceTypeOf(const QString& fileName) {
    const QString ending = trimBlanks(fileName.right(3).toUpper());
    if (ending == QLatin1String("WAV")) return MediaCommand::DeviceType::WaveAudio;
    if (ending == QLatin1String("MP3")) return MediaCommand::DeviceType::MpegVideo;
    if (ending == QLatin1String("MID")) return MediaCommand::DeviceType::Sequencer;
    return std::nullopt;
}

SoundChannels::Opened SoundChannels::reopen(const QString& alias, const QString& fileName) {
    // The same file again, unchanged: the channel plays it from the start
    // without a new open (a file replaced on disk is opened anew).
    if (sink_.holds(alias, fileName)) {
        send(MediaCommand::Verb::Stop, alias);
        return Opened::Held;
    }
    // Checked before the close, so a missing file leaves the channel's earlier sound as it is. An
    // unknown ending is found only after the close and leaves the channel closed.
    if (fileName.isEmpty() || !FileHelpers::exists(fileName)) return Opened::No;
    // An open on an alias that is still open would be answered with MediaAliasInUse.
    send(MediaCommand::Verb::Close, alias);

    const std::optional<MediaCommand::DeviceType> type = deviceTypeOf(fileName);
    if (!type) return Opened::No;
    MediaCommand open;
    open.verb = MediaCommand::Verb::Open;
    open.file = fileName;
    open.deviceType = *type;
    open.alias = alias;
    open.wait = true;
    return sink_.execute(open) == 0 ? Opened::Anew : Opened::No;
}

// A warm that opens the file also ends what the channel was playing, and the listener is not told.
void SoundChannels::warm(SoundChannel channel, const QString& fileName) {
    const QString alias = aliasOf(channel);
    if (reopen(alias, fileName) != Opened::No) send(MediaCommand::Verb::Close, alias);
}

void SoundChannels::play(SoundChannel channel, const QString& fileName, Wait wait, int pauseMs) {
    using Verb = MediaCommand::Verb;
    const QString alias = aliasOf(channel);
    const Opened opened = reopen(alias, fileName);
    if (opened == Opened::No) return;
    // The sound before on the channel has ended.
    if (report_) report_->soundStarted(channel, fileName);

    if (wait == Wait::Yes) {
        send(Verb::Play, alias, true);
        // A negative pause would be an endless sleep; it counts as none.
        if (pauseMs > 0) waiter_.waitMs(pauseMs);
    } else {
        // A held file was already stopped in reopen, so only a new open gets its stop here.
        if (opened == Opened::Anew) send(Verb::Stop, alias);
        send(Verb::Play, alias);
        std::this_thread::yield();
    }
}

void SoundChannels::playThen(SoundChannel channel, const QString& fileName, QObject* context,
                             std::function<void()> ended) {
    // The pointer turns null when the context is destroyed, so a later end calls nothing; with a
    // null context, ended is never called.
    const QPointer<QObject> alive(context);
    auto call = [alive, ended = std::move(ended)] {
        if (alive) ended();
    };
    const QString alias = aliasOf(channel);
    if (reopen(alias, fileName) == Opened::No) {
        // No play will come to an end, so ended runs now, before playThen returns.
        call();
        return;
    }
    if (report_) report_->soundStarted(channel, fileName);
    // The interpreter calls back only for a play it took.
    if (send(MediaCommand::Verb::Play, alias, false, call) != MediaOk) call();
}

bool SoundChannels::isPlaying(SoundChannel channel) const {
    return sink_.playing(aliasOf(channel));
}

void SoundChannels::closeAllChannels() {
    for (const SoundChannel c : {SoundChannel::Keys, SoundChannel::Stepping,
                                 SoundChannel::Announcement, SoundChannel::Spare}) {
        // Sent whether or not the channel is open; the answer is not looked at.
        send(MediaCommand::Verb::Close, aliasOf(c));
        if (report_) report_->channelClosed(c);
    }
}
