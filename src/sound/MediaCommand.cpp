/*
 * Translates between command text and MediaCommand. The parser reads the verb first, then goes one
 * of two ways: open finds its file name by the quotes and reads the clauses behind it, while play,
 * stop and close are split into words with the alias second. A result holds either a command or an
 * error code, and the first word that does not fit ends the parse. Writing puts the same clauses
 * back in a fixed order.
 */
#include "sound/MediaCommand.h"

#include <QStringList>

#include "sound/MediaCommandSink.h"

namespace {

bool is(const QString& word, const char* keyword) {
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

QStringList words(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

MediaCommandParse failure(int error) { return MediaCommandParse{std::nullopt, error}; }

bool validAlias(const QString& alias) {
    return !alias.isEmpty() && !alias.contains(QLatin1Char('"'));
}

std::optional<MediaCommand::DeviceType> deviceType(const QString& word) {
    if (is(word, "waveaudio")) return MediaCommand::DeviceType::WaveAudio;
    if (is(word, "mpegvideo")) return MediaCommand::DeviceType::MpegVideo;
    if (is(word, "sequencer")) return MediaCommand::DeviceType::Sequencer;
    return std::nullopt;
}

// Digits only, so a sign, a decimal point or a blank word gives no value. Twelve digits at most,
// up to 999999999999, always fit a qint64, so the conversion cannot overflow.
std::optional<qint64> milliseconds(const QString& word) {
    if (word.isEmpty() || word.size() > 12) return std::nullopt;
    for (const QChar c : word)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return word.toLongLong();
}

// "type", "alias" and "wait" after the closing quote, in any order, each once.
MediaCommandParse parseOpen(const QString& text, qsizetype afterVerb) {
    const qsizetype open = text.indexOf(QLatin1Char('"'), afterVerb);
    // Only white space may stand between the verb and the opening quote.
    if (open < 0 || !text.mid(afterVerb, open - afterVerb).trimmed().isEmpty())
        return failure(MediaBadSyntax);
    // The clauses after the name never hold a quote, so the last quote closes the name.
    const qsizetype close = text.lastIndexOf(QLatin1Char('"'));
    // The first and last quote being the same one means the name was never closed. An empty name
    // in two quotes passes here and leaves the file empty.
    if (close == open) return failure(MediaBadSyntax);

    MediaCommand c;
    c.verb = MediaCommand::Verb::Open;
    // In open "a.wav" type waveaudio alias x the quotes are at 5 and 11, so five characters are
    // taken from 6 on: a.wav.
    c.file = text.mid(open + 1, close - open - 1);
    bool haveType = false;
    const QStringList w = words(text.mid(close + 1));
    for (qsizetype i = 0; i < w.size(); ++i) {
        // A clause takes the next word as its value whatever it says, so "alias wait" names an
        // alias "wait". A repeated clause, or one with no word after it, falls through to the
        // syntax error; a type word that is not known has an error of its own.
        if (is(w[i], "type") && !haveType && i + 1 < w.size()) {
            const auto type = deviceType(w[++i]);
            if (!type) return failure(MediaUnknownDeviceType);
            c.deviceType = *type;
            haveType = true;
        } else if (is(w[i], "alias") && c.alias.isEmpty() && i + 1 < w.size()) {
            c.alias = w[++i];
        } else if (is(w[i], "wait") && !c.wait) {
            c.wait = true;
        } else {
            return failure(MediaBadSyntax);
        }
    }
    // The type and the alias are required, and only "wait" may be left out.
    if (!haveType || c.alias.isEmpty()) return failure(MediaBadSyntax);
    return MediaCommandParse{c, MediaOk};
}

// play, stop and close: the alias first, then "from <n>" (play only) and "wait".
MediaCommandParse parseOnAlias(MediaCommand::Verb verb, const QStringList& w) {
    // The first word is the verb itself, so the alias is the second, even when it reads like a
    // keyword: "play wait wait" plays the alias "wait" and waits for it.
    if (w.size() < 2 || !validAlias(w[1])) return failure(MediaBadSyntax);
    MediaCommand c;
    c.verb = verb;
    c.alias = w[1];
    for (qsizetype i = 2; i < w.size(); ++i) {
        if (verb == MediaCommand::Verb::Play && is(w[i], "from") && !c.fromMs && i + 1 < w.size()) {
            c.fromMs = milliseconds(w[++i]);
            // A "from" with a bad number fails the whole command rather than playing from the
            // start.
            if (!c.fromMs) return failure(MediaBadSyntax);
        } else if (is(w[i], "wait") && !c.wait) {
            c.wait = true;
        } else {
            return failure(MediaBadSyntax);
        }
    }
    return MediaCommandParse{c, MediaOk};
}

}  // namespace

MediaCommandParse parseMediaCommand(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    qsizetype end = i;
    while (end < text.size() && text[end] != QLatin1Char(' ')) ++end;
    const QString verb = text.mid(i, end - i);

    // Tested before the quote check and the split into words, either of which would spoil a file
    // name holding quotes or runs of spaces.
    if (is(verb, "open")) return parseOpen(text, end);
    // Only the open command carries a quoted part.
    if (text.contains(QLatin1Char('"'))) {
        // A known verb with a quote in its text is bad syntax; any other verb is reported as
        // unknown, just as it would be without the quote.
        if (is(verb, "play") || is(verb, "stop") || is(verb, "close"))
            return failure(MediaBadSyntax);
        return failure(MediaUnknownCommand);
    }
    const QStringList w = words(text);
    if (is(verb, "play")) return parseOnAlias(MediaCommand::Verb::Play, w);
    if (is(verb, "stop")) return parseOnAlias(MediaCommand::Verb::Stop, w);
    if (is(verb, "close")) return parseOnAlias(MediaCommand::Verb::Close, w);
    return failure(MediaUnknownCommand);
}

QString toText(const MediaCommand& c) {
    switch (c.verb) {
        case MediaCommand::Verb::Open: {
            const char* type = c.deviceType == MediaCommand::DeviceType::WaveAudio   ? "waveaudio"
                               : c.deviceType == MediaCommand::DeviceType::MpegVideo ? "mpegvideo"
                                                                                     : "sequencer";
            // One arg call with all three strings fills the places in a single pass, so a file
            // name that itself holds "%2" or "%3" is left as it is. Chained calls would replace
            // those inside the name.
            return QStringLiteral("open \"%1\" type %2 alias %3")
                       .arg(c.file, QLatin1String(type), c.alias) +
                   (c.wait ? QStringLiteral(" wait") : QString());
        }
        case MediaCommand::Verb::Play:
            // A start time of 0 is still written as "from 0", since a time that is set differs
            // from none.
            return QStringLiteral("play ") + c.alias +
                   (c.fromMs ? QStringLiteral(" from %1").arg(*c.fromMs) : QString()) +
                   (c.wait ? QStringLiteral(" wait") : QString());
        case MediaCommand::Verb::Stop:
        case MediaCommand::Verb::Close:
            return (c.verb == MediaCommand::Verb::Stop ? QStringLiteral("stop ")
                                                       : QStringLiteral("close ")) +
                   c.alias + (c.wait ? QStringLiteral(" wait") : QString());
    }
    return {};
}
