/*
 * Turns written forms into their readings by table lookup, taking the longest match at each place.
 * Lines of a table file are split into pairs and handed to add(), which fills two hashes: one from
 * written form to reading, and one from first character to the lengths that occur. apply() uses
 * the second to decide which slices of the text are worth looking up in the first. Because add()
 * keeps the first reading it is given, the order in which tables are added sets which one wins.
 */
#include "sound/speech/Readings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "platform/FileHelpers.h"
#include "platform/FileText.h"
#include "sound/TapeFile.h"

namespace {

// Doubled quotes inside a quoted field become single ones, so "a""b" gives a"b. The second trim
// removes spaces that stood inside the quotes.
QString unquoted(QString field) {
    field = field.trimmed();
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field =
            field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field.trimmed();
}

}  // namespace

QString Readings::userTable() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, as the XDG specification asks.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("386/") + QLatin1String(kFileName));
}

Readings Readings::forFolder(const QString& routeFolder, const QString& userTablePath) {
    Readings r;
    const QString folder = routeFolder.isEmpty() ? QStringLiteral(".") : routeFolder;
    r.addFile(FileHelpers::resolve(FileHelpers::join(folder, QLatin1String(kFileName))));
    // Added second, so the user's table only supplies forms the route's table lacks. A table that
    // fails to load does not stop the other from being used.
    if (!userTablePath.isEmpty()) r.addFile(userTablePath);
    return r;
}

bool Readings::addFile(const QString& path) {
    if (!QFileInfo(path).isFile()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
        qWarning("386: the readings table %s is not read", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.read(kMaxBytes);
    for (const QString& line : TapeFile::splitLines(FileText::decode(bytes))) {
        const qsizetype comma = line.indexOf(u',');
        // Blank lines and lines without a comma are passed over, not treated as errors.
        if (comma < 0) continue;
        const QString written = unquoted(line.left(comma));
        QString reading = unquoted(line.mid(comma + 1));
        // A third field (a note) is not part of the reading.
        if (const qsizetype more = reading.indexOf(u','); more >= 0)
            reading = reading.left(more).trimmed();
        // This pair is the column heading, not an entry.
        if (written == QStringLiteral("表記") && reading == QStringLiteral("読み")) continue;
        add(written, reading);
    }
    return true;
}

void Readings::add(const QString& written, const QString& reading) {
    if (written.isEmpty() || reading.isEmpty() || written.size() > kMaxWrittenLength) return;
    if (readings_.contains(written)) return;
    readings_.insert(written, reading);
    std::vector<qsizetype>& lengths = lengths_[written.front()];
    // With std::greater the search finds the place that keeps the lengths descending. Given {4,
    // 2}, a form of length 3 goes between them, and another of length 2 adds nothing.
    const auto at =
        std::lower_bound(lengths.begin(), lengths.end(), written.size(), std::greater<qsizetype>());
    if (at == lengths.end() || *at != written.size()) lengths.insert(at, written.size());
    ++count_;
}

// With 東京 and 東京駅 in the table, 東 has the lengths {3, 2}, so 東京駅 is tried before 東京. Replacements
// go straight to the output and are not searched again.
QString Readings::apply(const QString& text) const {
    if (count_ == 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const auto it = lengths_.constFind(text[i]);
        bool matched = false;
        if (it != lengths_.constEnd()) {
            for (const qsizetype length : *it) {
                // Too long for what is left of the text, but a shorter length later in the list
                // may still fit.
                if (i + length > text.size()) continue;
                const auto found = readings_.constFind(text.mid(i, length));
                if (found == readings_.constEnd()) continue;
                out += *found;
                i += length;
                matched = true;
                break;
            }
        }
        if (!matched) out += text[i++];
    }
    return out;
}
