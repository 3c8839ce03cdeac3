#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/StopRecord.h"

// Fare data files as CSV, for people who make and edit routes.
namespace Hy3Csv {

// Header line, then one line per record with all 152 fields (UTF-8).
QByteArray exportCsv(const std::vector<StopRecord>& records);
// One warning per record whose name held bytes that are not valid CP932 (read
// as U+FFFD): such a name cannot come back unchanged through import.
QStringList exportWarnings(const QString& fileName, const std::vector<StopRecord>& records);

struct ImportResult {
    std::vector<StopRecord> records;
    QString error;         // empty on success; names the line and column
    QStringList warnings;  // the route can be written but route setting would refuse it
};
// UTF-8 (with or without BOM) or code page 932 input, read row by row from
// the device's position (read twice: once to tell the encoding). Each record
// goes to `take` as it is read, so `records` stays empty; on a failure the
// caller drops what it was given.
ImportResult importCsv(QIODevice& device, const std::function<void(StopRecord&&)>& take);
// The same from memory, the records collected.
ImportResult importCsv(const QByteArray& bytes);

// Why a stop name cannot go into a fare data file (a character code page 932
// lacks, or more than 65535 bytes), or empty when it can.
QString nameProblem(const QString& name);
// What route setting will say of a route of n stops, when it refuses it.
QStringList settingWarnings(size_t n);

struct CheckResult {
    bool settable = false;
    QString report;
};
// Reads a fare data file as the program does and says what route setting would say of it.
CheckResult check(const QString& path);

}  // namespace Hy3Csv
