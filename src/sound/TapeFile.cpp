/*
 * Cuts decoded text into lines and a line into one record. The text is split first and the lines
 * are then passed singly to readLine, which walks one position through the line: nextField leaves
 * it past the comma, ready for the next field. Nothing is kept between calls.
 */
#include "sound/TapeFile.h"

#include "platform/Failure.h"
#include "platform/FileText.h"

namespace TapeFile {

namespace {

bool isBlank(QChar c) { return c == ' ' || c == '\t'; }

// The next field from position i, which ends past the field's comma.
QString nextField(const QString& line, qsizetype& i) {
    const qsizetype n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    QString field;
    // Only a quote that comes first after the blanks opens a quoted field; in ab"c,d it is an
    // ordinary character and the comma still ends the field.
    if (i < n && line[i] == '"') {
        ++i;
        while (i < n) {
            if (line[i] == '"') {
                if (i + 1 < n && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += line[i++];
        }
        // Whatever stands between the closing quote and the comma is dropped.
        while (i < n && line[i] != ',') ++i;
    } else {
        const qsizetype start = i;
        while (i < n && line[i] != ',') ++i;
        field = line.mid(start, i - start);
        qsizetype end = field.size();
        while (end > 0 && isBlank(field[end - 1])) --end;
        field.truncate(end);
    }
    if (i < n) ++i;  // the comma
    return field;
}

int16_t flag(const QString& field) {
    const QString t = field.trimmed();
    if (t.isEmpty()) return 0;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        i = 1;
    }
    if (i == t.size()) throw Failure::typeMismatch();
    int64_t value = 0;
    bool tooBig = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < '0' || c > '9') throw Failure::typeMismatch();
        // Growth stops once the number is too big, so a long run of digits cannot overflow
        // int64_t. The loop still goes on so that a later bad character wins: 99999x is a type
        // mismatch, not an overflow.
        if (!tooBig) value = value * 10 + (c - '0');
        // 32768 itself passes here because -32768 is allowed; without the minus sign the range
        // test below refuses it.
        if (value > 32768) tooBig = true;
    }
    if (negative) value = -value;
    if (tooBig || value < -32768 || value > 32767) throw Failure::overflow();
    return static_cast<int16_t>(value);
}

}  // namespace

QString decode(const QByteArray& bytes) { return FileText::decode(bytes); }

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != '\r' && c != '\n') continue;
        // Quotes are not looked at, so a quoted field cannot run over a line end. Two LFs in a row
        // give an empty line.
        lines << text.mid(start, i - start);
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

void readLine(const QString& line, Line& into) {
    qsizetype i = 0;
    into.text = nextField(line, i);
    into.stepFlag = flag(nextField(line, i));
    into.soundFlag = flag(nextField(line, i));
    into.atArrival = nextField(line, i).compare(QStringLiteral("arrive"), Qt::CaseInsensitive) == 0;
}

}  // namespace TapeFile
