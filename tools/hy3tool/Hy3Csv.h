#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "route/core/StopRecord.h"

// Fare data files as CSV, for people who make and edit routes.
namespace Hy3Csv {

// Header line, then one line per record with all 152 fields (UTF-8).
QByteArray exportCsv(const std::vector<StopRecord>& records);

struct ImportResult {
    std::vector<StopRecord> records;
    QString error;         // empty on success; names the line and column
    QStringList warnings;  // the route can be written but route setting would refuse it
};
// UTF-8 (with or without BOM) or code page 932 input.
ImportResult importCsv(const QByteArray& bytes);

struct CheckResult {
    bool settable = false;
    QString report;
};
// Reads a fare data file as the program does and says what route setting would say of it.
CheckResult check(const QString& path);

}  // namespace Hy3Csv
