// fuzz_seeds SOURCE_DIR OUT_DIR: writes OUT_DIR/<target>/seed-N for every fuzz
// entry, made from the demo data of the source tree.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "FuzzEntries.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: fuzz_seeds SOURCE_DIR OUT_DIR\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (const FuzzEntries::Entry& e : FuzzEntries::all()) {
        const QString dir = out.filePath(QLatin1String(e.name));
        if (!QDir().mkpath(dir)) return 1;
        int n = 0;
        for (const QByteArray& seed : e.seeds(source)) {
            QFile f(QDir(dir).filePath(QStringLiteral("seed-%1").arg(++n)));
            if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size()) return 1;
        }
        std::printf("%s: %d seeds\n", e.name, n);
    }
    return 0;
}
