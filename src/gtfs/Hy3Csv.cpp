/*
 * Turns stop records into CSV text and back, and judges whether a fare data file could be used for
 * route setting. One header list and one field count serve both directions, so exported text
 * starts with a header that import accepts. Import pulls rows from a CsvReader, checks the name
 * and then the numbers of each, and hands the finished record to a callback; the in-memory form
 * runs the same routine with a callback that fills a vector. Problems found here come back as text
 * in the result, and check() turns a Failure into its report as well.
 */
#include "Hy3Csv.h"

#include <QBuffer>
#include <QFileInfo>

#include "CsvReader.h"
#include "ToolText.h"
#include "core/FareFile.h"
#include "core/RouteMessages.h"
#include "core/RouteTable.h"
#include "platform/Cp932.h"
#include "platform/Failure.h"

namespace Hy3Csv {

namespace {
constexpr int kMaxRecords = 32767;
constexpr int kFieldCount = 2 + StopRecord::kDataCount;

// Counts from 1, so the column Data1 belongs to values[0] and the last column to values[kDataCount
// - 1].
QStringList header() {
    QStringList h{QStringLiteral("StopName"), QStringLiteral("TicketNo")};
    for (int i = 1; i <= StopRecord::kDataCount; ++i) h << QStringLiteral("Data%1").arg(i);
    return h;
}

// Quotes are added only when a comma, quote or line break would otherwise split the row; inner
// quotes are doubled, so a"b becomes "a""b".
QString quoted(const QString& field) {
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') &&
        !field.contains('\r'))
        return field;
    QString q = field;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

// The first characters of a long name, enough to know it by.
QString shortened(const QString& name) {
    constexpr qsizetype kShown = 40;
    if (name.size() <= kShown) return name;
    // Sizes are in UTF-16 units. If unit 40 is the first half of a surrogate pair, only 39 are
    // kept, since half a pair is not a character.
    qsizetype cut = kShown;
    if (name.at(cut - 1).isHighSurrogate()) --cut;
    return name.left(cut) + ToolText::say("… (%1 characters)", "…（%1 文字）").arg(name.size());
}
}  // namespace

QByteArray exportCsv(const std::vector<StopRecord>& records) {
    QString out = header().join(',') + '\n';
    for (const StopRecord& r : records) {
        QStringList fields{quoted(r.stopName), QString::number(r.ticketNumber)};
        for (int16_t v : r.values) fields << QString::number(v);
        out += fields.join(',') + '\n';
    }
    return out.toUtf8();
}

QStringList exportWarnings(const QString& fileName, const std::vector<StopRecord>& records) {
    QStringList warnings;
    for (size_t k = 0; k < records.size(); ++k)
        if (records[k].stopName.contains(QChar::ReplacementCharacter))
            warnings << ToolText::say(
                            "%1, record %2: the stop name holds bytes that are not valid code "
                            "page 932; they are written as U+FFFD and will not import back",
                            "%1 の %2 件目: 停留所名にコードページ 932 として正しくないバイトが"
                            "あります。U+FFFD として書くので、取り込み直すと元に戻りません")
                            .arg(fileName)
                            .arg(k + 1);
    return warnings;
}

// Tests the name as a whole first and walks it only after a failure, to find the first character
// to blame. The length test comes last.
QString nameProblem(const QString& name) {
    if (!Cp932::canEncode(name)) {
        qsizetype i = 0;
        while (i < name.size()) {
            // Both halves of a surrogate pair are tested together, so the message can show the
            // character and its full code point.
            const qsizetype len = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
            const QString one = name.mid(i, len);
            if (!Cp932::canEncode(one)) {
                return ToolText::say(
                           "the stop name cannot be written in code page 932: \"%1\" (U+%2) at "
                           "character %3 has no code there",
                           "停留所名をコードページ 932 で書けません: %3 文字目の「%1」（U+%2）に"
                           "その文字コードがありません")
                    .arg(one)
                    .arg(one.toUcs4().value(0), 4, 16, QChar('0'))
                    .arg(i + 1);
            }
            i += len;
        }
    }
    // The limit is on encoded bytes, not characters: 40000 kanji pass the test above but take
    // 80000 bytes.
    const qsizetype bytes = Cp932::encode(name).size();
    if (bytes > 0xFFFF)
        return ToolText::say(
                   "the stop name is %1 bytes long in code page 932; a fare data file holds at "
                   "most 65535",
                   "停留所名がコードページ 932 で %1 バイトあります（運賃データの上限は 65535）")
            .arg(bytes);
    return QString();
}

ImportResult importCsv(QIODevice& device, const std::function<void(StopRecord&&)>& take) {
    ImportResult result;
    size_t count = 0;
    const qint64 start = device.pos();
    const bool utf8 = CsvReader::isUtf8(device);
    // Telling the encoding has read from the device, so parsing must go back to where the caller
    // left it; the device therefore has to be seekable.
    device.seek(start);
    CsvReader reader(device, utf8 ? CsvReader::Encoding::Utf8 : CsvReader::Encoding::Cp932);
    auto fail = [&result](const QString& error) {
        result.error = error;
        result.records.clear();
        return result;
    };

    CsvReader::Row row;
    if (!reader.next(row))
        return fail(reader.error().isEmpty() ? ToolText::say("line 1: the header line is missing",
                                                             "1 行目: 見出し行がありません")
                                             : reader.error());
    const QStringList expected = header();
    const QStringList& got = row.fields;
    // The header may stop early but must match name for name up to there: StopName,TicketNo,Data1
    // is accepted, while Data2 in third place is refused.
    if (got.size() < 2 || got.size() > kFieldCount || got != expected.mid(0, got.size()))
        return fail(ToolText::say(
            "line 1: the header must be StopName,TicketNo,Data1,...,Data150",
            "1 行目: 見出しは StopName,TicketNo,Data1,...,Data150 でなければなりません"));

    while (reader.next(row)) {
        // Tested once a further row has been read, so a file of exactly 32767 records passes and
        // the next row is the error.
        if (count == static_cast<size_t>(kMaxRecords))
            return fail(ToolText::say("line %1: more than %2 records",
                                      "%1 行目: レコードが %2 件を超えています")
                            .arg(row.line)
                            .arg(kMaxRecords));
        // The bound is the full width, not the width of this file's header, so a row may have more
        // fields than a shortened header.
        if (row.fields.size() > kFieldCount) {
            return fail(ToolText::say("line %1, column %2: more than %3 fields",
                                      "%1 行目 %2 列目: 項目が %3 個を超えています")
                            .arg(row.line)
                            .arg(kFieldCount + 1)
                            .arg(kFieldCount));
        }
        StopRecord r;
        r.stopName = row.fields[0];
        // Checked before `take` sees the record, so the receiver gets only names that can be
        // encoded and fit. The name is not trimmed, unlike the numbers.
        const QString problem = nameProblem(r.stopName);
        if (!problem.isEmpty())
            return fail(ToolText::say("line %1, column 1: %2", "%1 行目 1 列目: %2")
                            .arg(row.line)
                            .arg(problem));
        // Columns are 1-based to match the error messages: column 2 is the ticket number, column 3
        // goes to values[0] and column 152 to values[149]. The loop runs to the full width even
        // for a short row, and missing or blank fields become 0.
        for (int col = 2; col <= kFieldCount; ++col) {
            const QString text =
                col <= row.fields.size() ? row.fields[col - 1].trimmed() : QString();
            int16_t value = 0;
            if (!text.isEmpty()) {
                bool ok = false;
                // Parsed as int and then range-checked, so 40000 is refused instead of wrapping
                // when narrowed to int16_t; "1.5" fails in toInt itself.
                const int v = text.toInt(&ok);
                if (!ok || v < -32768 || v > 32767) {
                    return fail(ToolText::say(
                                    "line %1, column %2: \"%3\" is not a whole number "
                                    "from -32768 to 32767",
                                    "%1 行目 %2 列目: 「%3」は -32768～32767 の整数ではありません")
                                    .arg(row.line)
                                    .arg(col)
                                    .arg(text));
                }
                value = static_cast<int16_t>(v);
            }
            if (col == 2)
                r.ticketNumber = value;
            else
                r.values[static_cast<size_t>(col - 3)] = value;
        }
        take(std::move(r));
        ++count;
    }
    // next() returns false both at the end of the input and on a read error; only the error text
    // tells them apart.
    if (!reader.error().isEmpty()) return fail(reader.error());
    // The count alone decides these, and they do not fail the import: a file with just a header
    // succeeds with a warning.
    result.warnings = settingWarnings(count);
    return result;
}

ImportResult importCsv(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<StopRecord> records;
    ImportResult result =
        importCsv(buffer, [&records](StopRecord&& r) { records.push_back(std::move(r)); });
    // Records gathered before a failure are dropped with the local vector, so a result with an
    // error has none.
    if (result.error.isEmpty()) result.records = std::move(records);
    return result;
}

// Both limits are inclusive: 2 stops and kRowCount stops pass without a warning.
QStringList settingWarnings(size_t n) {
    QStringList warnings;
    if (n < 2)
        warnings << ToolText::say("%1 record(s): route setting needs at least 2 stops",
                                  "%1 件: 路線の設定には停留所が 2 か所以上必要です")
                        .arg(n);
    if (n > static_cast<size_t>(RouteTable::kRowCount))
        warnings << ToolText::say("%1 records: route setting takes at most %2 stops",
                                  "%1 件: 路線の設定で扱える停留所は %2 か所までです")
                        .arg(n)
                        .arg(RouteTable::kRowCount);
    return warnings;
}

CheckResult check(const QString& path) {
    CheckResult result;
    try {
        FareFile::Reader reader(path);
        const int n = reader.count();
        // Zero must be tested before the test for fewer than 2, which would also catch it; that
        // leaves exactly one record to the second message.
        if (n == 0) {
            result.report = RouteMessages::zeroRecords();
            return result;
        }
        if (n < 2) {
            result.report = RouteMessages::sectionTooLarge();
            return result;
        }
        if (n > RouteTable::kRowCount) {
            result.report = RouteMessages::tooManyStops(QFileInfo(path).fileName(), n);
            return result;
        }
        // The records are read only once the count is acceptable. If reading throws, settable is
        // still false.
        const std::vector<StopRecord> records = reader.readRecords();
        result.settable = true;
        // Sections lie between neighbouring stops, so 5 stops give sections 1 to 4.
        result.report =
            ToolText::say("%1 stops; sections 1 to %2 can be set; first stop \"%3\"",
                          "停留所 %1 か所。区間 1～%2 を設定できます。最初の停留所「%3」")
                .arg(n)
                .arg(n - 1)
                .arg(shortened(records.front().stopName));
    } catch (const Failure& f) {
        // A missing file gets the route message for no data; other failures show their own
        // description.
        result.report =
            f.number() == Failure::FileNotFound ? RouteMessages::noData() : f.description();
    }
    return result;
}

}  // namespace Hy3Csv
