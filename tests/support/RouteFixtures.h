#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "core/FareFile.h"
#include "core/RouteTable.h"

// Small routes made by code: record k is named "停留所k", has ticket number k
// and Data(i) = 10 * k + i.
inline std::vector<StopRecord> makeRoute(int count) {
    std::vector<StopRecord> records(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k) {
        StopRecord& r = records[static_cast<size_t>(k - 1)];
        r.stopName = QStringLiteral("停留所%1").arg(k);
        r.ticketNumber = static_cast<int16_t>(k);
        for (int i = 1; i <= StopRecord::kDataCount; ++i)
            r.values[static_cast<size_t>(i - 1)] = static_cast<int16_t>(10 * k + i);
    }
    return records;
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Puts records into the route table as route setting does.
inline void loadRoute(RouteTable& data, const std::vector<StopRecord>& records) {
    data.loadRecords(records);
    data.stopCount = static_cast<int16_t>(records.size());
}
