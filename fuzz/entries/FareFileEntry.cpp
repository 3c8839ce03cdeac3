// The fare data file as route setting and `hy3tool check` read it.
#include <QDir>

#include "FuzzEntries.h"
#include "Hy3Csv.h"
#include "core/FareFile.h"
#include "core/RouteTable.h"
#include "platform/Failure.h"

namespace FuzzEntries {

void runFareFile(QByteArrayView bytes) {
    const QString path = scratchPath(QStringLiteral("12.hy3"));
    writeScratch(path, bytes);
    try {
        FareFile::Reader reader(path);
        const int16_t n = reader.count();
        if (n > 1) {
            const std::vector<StopRecord> records = reader.readRecords();
            require(records.size() == static_cast<size_t>(n), "every counted record is read");
            RouteTable data;
            data.loadRecords(records);
        }
    } catch (const Failure&) {
        // A clear failure is the promised answer to a bad file.
    }
    Hy3Csv::check(path);
}

std::vector<QByteArray> seedsFareFile(const QString& sourceDir) {
    std::vector<QByteArray> seeds;
    const QDir demo(sourceDir + QStringLiteral("/data/demo"));
    for (const QString& csv : demo.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        const Hy3Csv::ImportResult r = Hy3Csv::importCsv(readFile(demo.filePath(csv)));
        if (!r.error.isEmpty() || r.records.empty()) continue;
        seeds.push_back(FareFile::encode(r.records));
        // The first two records alone, and a count larger than the file holds.
        const std::vector<StopRecord> two(r.records.begin(), r.records.begin() + 2);
        seeds.push_back(FareFile::encode(two));
        seeds.push_back(FareFile::encode(two, 400));
    }
    return seeds;
}

}  // namespace FuzzEntries
