/*
 * Turns a sound file and a channel into a run of text commands: close what the channel held, open
 * the file under the channel's alias, then play it from the start. The alias ties the commands
 * together, so they all take it from aliasOf. Channels have different aliases, which lets a new
 * sound replace the one on its own channel alone.
 */
#include "sound/mdlSndAPI.h"

#include <thread>

#include "platform/FileHelpers.h"
#include "platform/Ports.h"
#include "sound/GstMediaCommands.h"
#include "sound/MediaCommandSink.h"

namespace {

// Blanks only, as the ending is compared after a plain trim.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

mdlSndAPI::mdlSndAPI(const AppInfo& app, Waiter& waiter)
    : mdlSndAPI(systemMediaCommands(), app, waiter) {}

mdlSndAPI::mdlSndAPI(MediaCommandSink& sink, const AppInfo& app, Waiter& waiter)
    : sink_(sink), app_(app), waiter_(waiter) {}

QString mdlSndAPI::aliasOf(const QString& channel) const { return app_.executableName() + channel; }

int mdlSndAPI::send(const QString& command) { return sink_.sendCommand(command); }

QString mdlSndAPI::typeClause(const QString& fileName) {
    // The three characters are taken before the trim, so a name ending in ".wav" and a blank gives
    // "AV" and matches nothing.
    const QString ending = trimBlanks(fileName.right(3).toUpper());
    if (ending == QLatin1String("WAV")) return QStringLiteral(" type waveaudio alias ");
    if (ending == QLatin1String("MP3")) return QStringLiteral(" type mpegvideo alias ");
    if (ending == QLatin1String("MID")) return QStringLiteral(" type sequencer alias ");
    return QString();
}

void mdlSndAPI::PlaySoundFile(const QString& fileName, const QString& channel, bool waitForEnd,
                              int pauseMs) {
    // A missing file returns before the close, so the channel's present sound is left alone. An
    // unknown ending is noticed only after the close and therefore silences the channel.
    if (fileName.isEmpty() || !FileHelpers::FileExists(fileName)) return;
    const QString alias = aliasOf(channel);
    send(QStringLiteral("close ") + alias);

    const QString clause = typeClause(fileName);
    if (clause.isEmpty()) return;
    if (send(QStringLiteral("open \"") + fileName + QLatin1Char('"') + clause + alias +
             QStringLiteral(" wait")) != 0)
        return;

    if (waitForEnd) {
        // With "wait" the command returns when the sound has ended, so the pause comes after it.
        // In the other branch pauseMs has no effect.
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0 wait"));
        // A negative pause would be an endless sleep; it counts as none.
        if (pauseMs > 0) waiter_.waitMs(pauseMs);
    } else {
        send(QStringLiteral("stop ") + alias);
        send(QStringLiteral("play ") + alias + QStringLiteral(" from 0"));
        std::this_thread::yield();
    }
}

void mdlSndAPI::CloseAllSounds() {
    for (const char* channel : {"S1", "S2", "S3", "S4"})
        send(QStringLiteral("close ") + aliasOf(QLatin1String(channel)));
}
