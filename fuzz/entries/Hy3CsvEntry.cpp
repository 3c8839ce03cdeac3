// hy3tool's CSV import, and the round trip of what it accepts.
#include <QDir>

#include "FuzzEntries.h"
#include "Hy3Csv.h"
#include "core/FareFile.h"
#include "platform/Cp932.h"

namespace FuzzEntries {

void runHy3Csv(QByteArrayView bytes) {
    const Hy3Csv::ImportResult r = Hy3Csv::importCsv(bytes.toByteArray());
    if (!r.error.isEmpty()) {
        require(r.records.empty(), "a refused import returns no records");
        return;
    }
    // What import accepts, export gives back and import reads the same.
    const Hy3Csv::ImportResult again = Hy3Csv::importCsv(Hy3Csv::exportCsv(r.records));
    require(again.error.isEmpty(), "an exported file imports");
    require(again.records == r.records, "export then import keeps every record");
    FareFile::encode(r.records);
}

std::vector<QByteArray> seedsHy3Csv(const QString& sourceDir) {
    std::vector<QByteArray> seeds;
    const QDir demo(sourceDir + QStringLiteral("/data/demo"));
    for (const QString& csv : demo.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        const QByteArray utf8 = readFile(demo.filePath(csv));
        seeds.push_back(utf8);
        seeds.push_back(Cp932::encode(QString::fromUtf8(utf8)));
        // The header and two lines, with Windows line ends and a quoted name.
        const QList<QByteArray> lines = utf8.split('\n');
        if (lines.size() >= 3) {
            const QByteArray rest = lines[1].mid(lines[1].indexOf(','));
            seeds.push_back(lines[0] + "\r\n\"駅前,\"\"北\"\"口\"" + rest + "\r\n" + lines[2]);
        }
    }
    return seeds;
}

}  // namespace FuzzEntries
