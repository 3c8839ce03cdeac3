#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The broadcast data file "<stem>tp.csv": one announcement a line, three
// comma-separated fields (text, step flag, sound flag).
namespace TapeFile {

struct Line {
    QString text;
    int16_t stepFlag = 0;
    int16_t soundFlag = 0;
    // A fourth field "arrive": a ride says the line when the bus arrives.
    bool atArrival = false;
};

// Larger files are refused rather than read into memory.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

// The file's text: code page 932, or UTF-8 when it says so by its byte-order
// mark or its bytes (a file edited on Linux).
QString decode(const QByteArray& bytes);

// Lines end in CR LF, LF or CR; a last line without its end counts, and a
// final line end starts no further line.
QStringList splitLines(const QString& text);

// One line into its record. The text may be quoted (commas inside belong to
// it, "" stands for one quote; a quote left open ends at the line end);
// unquoted fields lose their leading and trailing blanks. A missing field is
// empty, an empty flag 0; a fourth field "arrive" marks
// the line for arrival, anything else there and fields past it are ignored. The text is
// stored before the flags are read, so a bad flag leaves it in the record.
// Throws the type-mismatch failure for a flag that is not a decimal integer
// and the overflow failure for one outside -32768..32767.
void readLine(const QString& line, Line& into);

}  // namespace TapeFile
