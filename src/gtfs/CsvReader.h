#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// RFC 4180-style CSV read row by row from a device, so that a file of any size
// costs only the row being read: quoted fields may hold commas, doubled quotes
// and line breaks; lines end in LF, CR LF or CR. A row longer than the row cap
// (16 Mi characters unless set; line breaks inside quotes count) or of over
// 4096 fields is refused, as no real table has them.
class CsvReader {
  public:
    enum class Encoding { Utf8, Cp932 };

    struct Row {
        int line = 0;  // line where the row starts
        QStringList fields;
    };

    // A leading UTF-8 byte-order mark is skipped.
    CsvReader(QIODevice& device, Encoding encoding);

    // The next row that is not blank; false at the end or on a failure
    // (then error() is set and names the line).
    bool next(Row& row);
    const QString& error() const { return error_; }

    // A lower cap on a row's characters, for tables whose rows are short.
    void setRowCap(qsizetype characters) { rowCap_ = characters; }
    // Bytes taken from the device so far.
    qint64 bytesRead() const { return bytesRead_; }
    // Only these columns are kept; the others come back empty (still counted
    // against the row cap). Empty keeps every column.
    void keepColumns(const QList<bool>& kept) { kept_ = kept; }

    // True when the device's remaining bytes are UTF-8 (a BOM allowed); reads
    // the device to its end in blocks.
    static bool isUtf8(QIODevice& device);

  private:
    bool refill();
    void tooLong(int line);
    bool keeps(qsizetype column) const {
        return kept_.isEmpty() || (column < kept_.size() && kept_[column]);
    }
    QString decodeBlock(const QByteArray& bytes);

    QIODevice& device_;
    Encoding encoding_;
    QByteArray pending_;  // bytes after the last line break read so far
    QString text_;        // decoded text not yet parsed
    qsizetype pos_ = 0;
    int line_ = 1;          // line of text_[pos_]
    int decodedLines_ = 1;  // line at which the next decoded block starts
    bool started_ = false, eof_ = false, skipLf_ = false;
    qsizetype rowCap_;
    qint64 bytesRead_ = 0;
    QList<bool> kept_;
    QString error_;
};
