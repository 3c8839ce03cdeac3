// Code page 932 decoding and encoding, as every text from a file goes through it.
#include <QDir>

#include "FuzzEntries.h"
#include "Hy3Csv.h"
#include "platform/Cp932.h"

namespace FuzzEntries {

void runCp932(QByteArrayView bytes) {
    const QString text = Cp932::decode(bytes.toByteArray());
    const QByteArray back = Cp932::encode(text);
    // Decoding what was encoded gives the text again, with "?" for what has no form.
    QString expected = text;
    expected.replace(QChar(0xFFFD), QLatin1Char('?'));
    require(Cp932::decode(back) == expected, "decode(encode(text)) is the text");
    require(Cp932::canEncode(text) == !text.contains(QChar(0xFFFD)),
            "every decoded character but U+FFFD can be encoded");
}

std::vector<QByteArray> seedsCp932(const QString& sourceDir) {
    std::vector<QByteArray> seeds;
    const QDir demo(sourceDir + QStringLiteral("/data/demo"));
    for (const QString& csv : demo.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        const Hy3Csv::ImportResult r = Hy3Csv::importCsv(readFile(demo.filePath(csv)));
        for (const StopRecord& record : r.records) seeds.push_back(Cp932::encode(record.stopName));
    }
    // The Windows-only mappings and a lone lead byte.
    seeds.push_back(QByteArray("\x81\x60\x81\x7C\xED\x4C\xFA\x40\x87\x40\x82", 11));
    return seeds;
}

}  // namespace FuzzEntries
