/*
 * Names, reads and writes fare data files. A route number becomes a stem and then a path; Reader
 * opens that path and takes the count in its constructor, and readRecords goes on from there in
 * the same open file, then closes it, so it serves one call per Reader. encode builds the same
 * layout in memory for write. Reading reports failure by throwing, writing by returning false.
 */
#include "core/FareFile.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/FileReplacer.h"
#include "platform/ScalarValue.h"

namespace FareFile {

namespace {
constexpr qint64 kFixedRecordBytes = 2 + 2 + 2 * StopRecord::kDataCount;  // 304 + name

Failure truncated(const QString& path, int record, int count) {
    return Failure(Failure::InputPastEndOfFile,
                   QStringLiteral("運賃データ「%1」は %2 件目のレコードの途中で終わっています（%3 "
                                  "件のはずです）。")
                       .arg(QFileInfo(path).fileName())
                       .arg(record)
                       .arg(count));
}

// read() gives fewer bytes at the end of the file and -1 on an error; both count as failure.
bool readExactly(QFile& file, char* into, qint64 size) { return file.read(into, size) == size; }
}  // namespace

QString routeStem(const QString& routeNo) {
    // fabs drops the sign, so a value of -7 gives "7", and the integer conversion keeps a fraction
    // or exponent out of the file name.
    const double value = std::fabs(Numeric::roundHalfEven(Numeric::val(routeNo)));
    return QString::number(static_cast<qulonglong>(value));
}

QString path(const QString& folder, const QString& routeNo) {
    return FileHelpers::join(folder, routeStem(routeNo) + QStringLiteral(".hy3"));
}

bool exists(const QString& path) { return FileHelpers::exists(path); }

QString operatorFile(const QString& fareFile) {
    const QFileInfo info(FileHelpers::toNative(fareFile));
    // completeBaseName cuts only the last suffix: 12.hy3 leads to 12op.txt in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("op.txt"));
}

QString operatorOf(const QString& fareFile) {
    QFile file(operatorFile(fareFile));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // At most 4096 bytes are read, and trimmed() also removes the carriage return of a CRLF line
    // end.
    return QString::fromUtf8(file.read(4096)).section('\n', 0, 0).trimmed();
}

Reader::Reader(const QString& path) : path_(path) {
    // Checked before opening, so that a missing file is told apart from one that is there but
    // cannot be opened.
    if (!exists(path)) throw Failure::fileNotFound();
    file_.setFileName(FileHelpers::resolve(path));
    if (!file_.open(QIODevice::ReadOnly)) throw Failure::make(Failure::PathFileAccessError);
    char header[2];
    // A throw here destroys file_, which closes it.
    if (!readExactly(file_, header, 2)) {
        throw Failure(Failure::InputPastEndOfFile,
                      QStringLiteral("運賃データ「%1」にはデータの数がありません。")
                          .arg(QFileInfo(path).fileName()));
    }
    // The count is signed: bytes FF FF read as -1, and readRecords then returns an empty list.
    count_ = qFromLittleEndian<int16_t>(header);
}

std::vector<StopRecord> Reader::readRecords() {
    const auto closeFile = qScopeGuard([this] { file_.close(); });
    std::vector<StopRecord> records;
    if (count_ <= 0) return records;
    // Never trust the count: reserve only what the file can hold.
    const qint64 room = std::max<qint64>(0, file_.size() - file_.pos()) / kFixedRecordBytes;
    // With a count of 32767 but 3000 bytes left, room is 3000 / 304 = 9, so 9 records are
    // reserved.
    records.reserve(static_cast<size_t>(std::min<qint64>(count_, room)));

    char fixed[kFixedRecordBytes - 2];
    for (int k = 1; k <= count_; ++k) {
        char lengthBytes[2];
        if (!readExactly(file_, lengthBytes, 2)) throw truncated(path_, k, count_);
        const quint16 nameLength = qFromLittleEndian<quint16>(lengthBytes);
        const QByteArray name = file_.read(nameLength);
        // A short name shows only in its size. A length of 0 is valid and gives an empty name.
        if (name.size() != nameLength || !readExactly(file_, fixed, sizeof fixed))
            throw truncated(path_, k, count_);
        StopRecord r;
        r.stopName = Cp932::decode(name);
        r.ticketNumber = qFromLittleEndian<int16_t>(fixed);
        // The ticket number fills bytes 0 and 1 of fixed, so value i starts at 2 + 2 * i; the
        // last, i = 149, is at 300.
        for (int i = 0; i < StopRecord::kDataCount; ++i)
            r.values[static_cast<size_t>(i)] = qFromLittleEndian<int16_t>(fixed + 2 + 2 * i);
        records.push_back(std::move(r));
    }
    return records;
}

QByteArray encode(const std::vector<StopRecord>& records) {
    return encode(records, static_cast<int16_t>(records.size()));
}

QByteArray encode(const std::vector<StopRecord>& records, int16_t count) {
    QByteArray out;
    auto put16 = [&out](uint16_t v) {
        char b[2];
        qToLittleEndian<uint16_t>(v, b);
        out.append(b, 2);
    };
    // The header takes count as given while the loop writes every record; the two are not
    // compared.
    put16(static_cast<uint16_t>(count));
    for (const StopRecord& r : records) {
        const QByteArray name = Cp932::encode(r.stopName);
        // The length counts encoded bytes, not characters: two kanji make 4.
        put16(static_cast<uint16_t>(name.size()));
        out += name;
        put16(static_cast<uint16_t>(r.ticketNumber));
        for (int16_t v : r.values) put16(static_cast<uint16_t>(v));
    }
    return out;
}

bool write(const QString& path, const std::vector<StopRecord>& records, QString* error) {
    return FileReplacer::writeWhole(FileHelpers::toNative(path), encode(records), error) ==
           FileReplacer::Error::None;
}

}  // namespace FareFile
