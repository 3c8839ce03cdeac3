/*
 * Turns stop records into CSV text and back, and reports whether a fare data file can be used for
 * route setting. Import decodes the bytes, splits them into rows that remember their starting
 * line, compares the header, then converts each row into a record. The first error ends an import
 * with no records, while warnings are added only after all rows have passed. Export and import
 * share one header list, so their column names and order can't drift apart.
 */
#include "Hy3Csv.h"

#include <QStringDecoder>

#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "route/core/DataIo.h"
#include "route/core/FareFile.h"
#include "route/core/RouteMessages.h"

namespace Hy3Csv {

namespace {
// The largest signed 16-bit value; the record count at the start of a fare data file is stored in
// that type.
constexpr int kMaxRecords = 32767;
constexpr int kFieldCount = 2 + StopRecord::kDataCount;

QStringList header() {
    QStringList h{QStringLiteral("StopName"), QStringLiteral("TicketNo")};
    for (int i = 1; i <= StopRecord::kDataCount; ++i) h << QStringLiteral("Data%1").arg(i);
    return h;
}

// Quotes a field only when it holds a comma, a quote or a line break, doubling inner quotes: a"b
// becomes "a""b". parseRows undoes exactly this.
QString quoted(const QString& field) {
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') &&
        !field.contains('\r'))
        return field;
    QString q = field;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

// The order matters: a BOM settles it, then UTF-8 is tried, and code page 932 is the fallback only
// when UTF-8 decoding reports an error. Trying 932 first could turn valid UTF-8 names into other
// characters.
QString decodeInput(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return Cp932::decode(bytes);
}

struct Row {
    int line;  // line where the row starts
    QStringList fields;
};

// RFC 4180-style rows: quoted fields may hold commas, quotes and line breaks.
bool parseRows(const QString& text, std::vector<Row>& rows, QString& error) {
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Keeps the starting line, since `line` moves on when a quoted field spans several lines;
        // errors then name the line where the row begins.
        Row row{line, {}};
        QString field;
        bool inQuotes = false, rowDone = false;
        while (i < n && !rowDone) {
            const QChar c = text[i];
            if (inQuotes) {
                if (c == '"') {
                    // A doubled quote stands for one quote and both characters are skipped; a
                    // single one closes the quoted part.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    inQuotes = false;
                } else {
                    // Line breaks inside quotes are part of the field but still count, or every
                    // later row would report too low a line number.
                    if (c == '\n') ++line;
                    field += c;
                }
                ++i;
                continue;
            }
            // A quote opens a quoted field only while the field is empty, so 5"x stays as it is
            // written.
            if (c == '"' && field.isEmpty()) {
                inQuotes = true;
            } else if (c == ',') {
                row.fields << field;
                field.clear();
            } else if (c == '\r' || c == '\n') {
                // CR LF is taken as one break, so it adds one to `line` and doesn't produce an
                // extra blank row.
                if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
                ++line;
                rowDone = true;
            } else {
                field += c;
            }
            ++i;
        }
        if (inQuotes) {
            error = QStringLiteral("line %1: a quoted field is not closed").arg(row.line);
            return false;
        }
        // The last field has no comma after it, so it is added here, also when the text ends
        // without a line break.
        row.fields << field;
        // Blank lines are dropped but have already been counted, so the line numbers of later rows
        // stay right.
        if (!(row.fields.size() == 1 && row.fields[0].isEmpty())) rows.push_back(row);
    }
    return true;
}
}  // namespace

QByteArray exportCsv(const std::vector<StopRecord>& records) {
    QString out = header().join(',') + '\n';
    for (const StopRecord& r : records) {
        QStringList fields{quoted(r.StopName), QString::number(r.TicketNo)};
        for (int16_t v : r.Data) fields << QString::number(v);
        out += fields.join(',') + '\n';
    }
    return out.toUtf8();
}

ImportResult importCsv(const QByteArray& bytes) {
    ImportResult result;
    std::vector<Row> rows;
    if (!parseRows(decodeInput(bytes), rows, result.error)) return result;
    if (rows.empty()) {
        result.error = QStringLiteral("line 1: the header line is missing");
        return result;
    }
    const QStringList expected = header();
    const QStringList& got = rows.front().fields;
    // The header may stop early but not before TicketNo: "StopName,TicketNo,Data1" passes, because
    // only as many names as were given are compared. Case and spacing must match exactly.
    if (got.size() < 2 || got.size() > kFieldCount || got != expected.mid(0, got.size())) {
        result.error =
            QStringLiteral("line 1: the header must be StopName,TicketNo,Data1,...,Data150");
        return result;
    }
    if (rows.size() - 1 > static_cast<size_t>(kMaxRecords)) {
        // Row 0 is the header and rows 1 to 32767 are the permitted records, so index kMaxRecords
        // + 1 is the first one too many.
        result.error = QStringLiteral("line %1: more than %2 records")
                           .arg(rows[kMaxRecords + 1].line)
                           .arg(kMaxRecords);
        return result;
    }
    for (size_t k = 1; k < rows.size(); ++k) {
        const Row& row = rows[k];
        if (row.fields.size() > kFieldCount) {
            result.error = QStringLiteral("line %1, column %2: more than %3 fields")
                               .arg(row.line)
                               .arg(kFieldCount + 1)
                               .arg(kFieldCount);
            result.records.clear();
            return result;
        }
        StopRecord r;
        r.StopName = row.fields[0];
        // The limit applies to encoded bytes, not characters: 40000 two-byte characters make 80000
        // bytes and are refused.
        if (!Cp932::canEncode(r.StopName) || Cp932::encode(r.StopName).size() > 0xFFFF) {
            result.error = QStringLiteral(
                               "line %1, column 1: the stop name cannot be written in code page "
                               "932 (or is longer than 65535 bytes)")
                               .arg(row.line);
            result.records.clear();
            return result;
        }
        // Columns count from 1 so that `col` can go straight into messages. Column 2 is TicketNo,
        // column 3 is Data[0] and column 152 is Data[149]. Fields that are blank or absent from a
        // short row become 0.
        for (int col = 2; col <= kFieldCount; ++col) {
            const QString text =
                col <= row.fields.size() ? row.fields[col - 1].trimmed() : QString();
            int16_t value = 0;
            if (!text.isEmpty()) {
                bool ok = false;
                // Parsed as int before narrowing, so that 40000 is caught by the range test
                // instead of wrapping to a negative number.
                const int v = text.toInt(&ok);
                if (!ok || v < -32768 || v > 32767) {
                    result.error = QStringLiteral(
                                       "line %1, column %2: \"%3\" is not a whole number from "
                                       "-32768 to 32767")
                                       .arg(row.line)
                                       .arg(col)
                                       .arg(text);
                    result.records.clear();
                    return result;
                }
                value = static_cast<int16_t>(v);
            }
            if (col == 2)
                r.TicketNo = value;
            else
                r.Data[static_cast<size_t>(col - 3)] = value;
        }
        result.records.push_back(std::move(r));
    }
    const size_t n = result.records.size();
    // Too few or too many stops is only a warning: the records are kept and the caller can still
    // write them.
    if (n < 2)
        result.warnings
            << QStringLiteral("%1 record(s): route setting needs at least 2 stops").arg(n);
    if (n > static_cast<size_t>(DataIo::kRowCount))
        result.warnings << QStringLiteral("%1 records: route setting takes at most %2 stops")
                               .arg(n)
                               .arg(DataIo::kRowCount);
    return result;
}

// `settable` starts false and is set only after each test has passed, so every early return and
// every Failure means the file is refused.
CheckResult check(const QString& path) {
    CheckResult result;
    try {
        FareFile::Reader reader(path);
        const int n = reader.count();
        if (n == 0) {
            result.report = RouteMessages::zeroRecords();
            return result;
        }
        // Catches a single record and also negative counts, before any records are read.
        if (n < 2) {
            result.report = RouteMessages::sectionTooLarge();
            return result;
        }
        const std::vector<StopRecord> records = reader.readRecords();
        // Tested after the records are read, so a Failure raised while reading is reported in
        // preference to the count.
        if (n > DataIo::kRowCount) {
            result.report = QStringLiteral("%1 records: %2")
                                .arg(n)
                                .arg(Failure::subscriptOutOfRange().description());
            return result;
        }
        result.settable = true;
        // A section lies between two neighbouring stops, so 10 stops give sections 1 to 9.
        result.report = QStringLiteral("%1 stops; sections 1 to %2 can be set; first stop \"%3\"")
                            .arg(n)
                            .arg(n - 1)
                            .arg(records.front().StopName);
    } catch (const Failure& f) {
        result.report =
            f.number() == Failure::FileNotFound ? RouteMessages::noData() : f.description();
    }
    return result;
}

}  // namespace Hy3Csv
