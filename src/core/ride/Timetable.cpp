/*
 * Turns a timetable file into stops with times in seconds, or into one error message. readFile()
 * checks that the file opens and is not too large, then hands its bytes to parse(), which splits
 * them into lines and fields and makes sure that time never runs backwards along the route. The
 * first bad line ends the parse through fail(), which empties the list, so a result never holds
 * both stops and an error.
 */
#include "core/ride/Timetable.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/FileHelpers.h"
#include "platform/FileText.h"

namespace {

// No route has more stops than the table's rows; a longer file is no timetable.
constexpr int kMaxLines = 4096;
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// The fields of one line; a field may be quoted, "" standing for one quote.
QStringList fieldsOf(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes, "A ""B""" gives A "B"; the second quote of a pair is stepped over
            // here.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it; a line ending in a comma thus yields an empty last
    // field.
    fields << field.trimmed();
    return fields;
}

}  // namespace

// 25:10:00 gives (25 * 60 + 10) * 60 = 90600. Midnight is a valid 0, so callers must test for a
// negative result.
int Timetable::parseTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return -1;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), s = m.captured(3).toInt();
    if (min > 59 || s > 59) return -1;
    return (h * 60 + min) * 60 + s;
}

Timetable Timetable::parse(const QByteArray& bytes, const QString& fileName) {
    Timetable t;
    const auto fail = [&](int line, const QString& what) {
        t.stops.clear();
        t.error = QStringLiteral("%1 の %2 行目: %3").arg(fileName).arg(line).arg(what);
        return t;
    };
    // The two-character break is tried first, or each such line end would count twice and the line
    // numbers in messages would be wrong.
    const QStringList lines = FileText::decode(bytes).split(QRegularExpression("\r\n|\n|\r"));
    int previousDeparture = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const int lineNo = int(k) + 1;
        if (lineNo > kMaxLines) return fail(lineNo, QStringLiteral("行が多すぎます。"));
        const QString& line = lines[k];
        if (line.trimmed().isEmpty()) continue;
        const QStringList f = fieldsOf(line);
        // A heading is recognised by its second field and only before the first stop; later it
        // fails as an unreadable time.
        if (t.stops.empty() && previousDeparture < 0 && f.size() >= 2 &&
            f[1].compare(QStringLiteral("arrival"), Qt::CaseInsensitive) == 0)
            continue;
        if (f.size() != 3)
            return fail(lineNo, QStringLiteral("「停留所,到着,発車」の 3 つの欄がありません。"));
        const int arrival = parseTime(f[1]), departure = parseTime(f[2]);
        if (arrival < 0)
            return fail(lineNo, QStringLiteral("到着時刻「%1」が読めません。").arg(f[1]));
        if (departure < 0)
            return fail(lineNo, QStringLiteral("発車時刻「%1」が読めません。").arg(f[2]));
        if (departure < arrival)
            return fail(lineNo, QStringLiteral("発車時刻が到着時刻より前です。"));
        // Equal times are accepted, and the initial -1 lets the first stop arrive at 00:00:00.
        if (arrival < previousDeparture)
            return fail(lineNo, QStringLiteral("到着時刻が前の停留所の発車時刻より前です。"));
        previousDeparture = departure;
        t.stops.push_back({f[0], arrival, departure});
    }
    if (t.stops.empty()) return fail(1, QStringLiteral("停留所の時刻がありません。"));
    return t;
}

Timetable Timetable::readFile(const QString& path) {
    const QString resolved = FileHelpers::resolve(path);
    const QString name = QFileInfo(path).fileName();
    Timetable t;
    QFile file(resolved);
    if (!FileHelpers::exists(resolved) || !file.open(QIODevice::ReadOnly)) {
        t.error = QStringLiteral("時刻表 %1 が開けません。").arg(path);
        return t;
    }
    if (file.size() > kMaxBytes) {
        t.error = QStringLiteral("時刻表 %1 が大きすぎます。").arg(path);
        return t;
    }
    return parse(file.read(kMaxBytes + 1), name);
}
