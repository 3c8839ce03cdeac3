#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/StopRecord.h"

// The fare data file <stem>.hy3: a signed 16-bit record count, then the
// records back to back (name length, CP932 name, ticket number, 150 values),
// little-endian, no padding.
namespace FareFile {

// The numeric value of a route number in plain decimal digits: "00012" → "12",
// "" → "0".
QString routeStem(const QString& routeNo);
// Folder (separator appended unless empty) + stem + ".hy3".
QString path(const QString& folder, const QString& routeNo);
// Whether the file is there by the program's file rules (found ignoring case;
// a folder or a hidden file counts as missing).
bool exists(const QString& path);

// The operator's name a route imported from a feed keeps beside its fare data
// file (<stem>op.txt, its first line), and that file's path.
QString operatorFile(const QString& fareFile);
QString operatorOf(const QString& fareFile);

// Reads a file in two steps, so that the caller can check the count before
// the records are read. The file is closed on every exit.
class Reader {
  public:
    // Proves the file exists and reads its count; fails with file not found.
    explicit Reader(const QString& path);
    int16_t count() const { return count_; }
    // Reads count() records. A file that ends inside them fails with a
    // message naming the file and the record; nothing is returned then.
    std::vector<StopRecord> readRecords();

  private:
    QString path_;
    QFile file_;
    int16_t count_ = 0;
};

// The file form of a list of records; `count` is written as the header
// (normally records.size()). Names CP932 cannot hold are written with "?".
QByteArray encode(const std::vector<StopRecord>& records);
QByteArray encode(const std::vector<StopRecord>& records, int16_t count);
// Writes atomically: the old file stays when writing fails. Returns false with
// a message in `error` on failure.
bool write(const QString& path, const std::vector<StopRecord>& records, QString* error = nullptr);

}  // namespace FareFile
