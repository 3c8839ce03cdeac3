// A libFuzzer target around one fuzz entry, chosen when it is built.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzEntries.h"

namespace {
const FuzzEntries::Entry& entry() {
    static const FuzzEntries::Entry* e = FuzzEntries::find(QStringLiteral(MILNEA_FUZZ_ENTRY));
    if (!e) {
        std::fprintf(stderr, "no fuzz entry named %s\n", MILNEA_FUZZ_ENTRY);
        std::abort();
    }
    return *e;
}
}  // namespace

// Readers that draw (ticket plug-ins) or load into widgets (the settings file) need
// an application; no display.
// Qt is given only the program name, so that it takes none of libFuzzer's arguments.
extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QApplication app(qtArgc, qtArgv);
    // The seeds once before fuzzing, so that the libraries' first-use caches (the
    // font database above all) are filled outside the per-input leak check.
    for (const QByteArray& seed : entry().seeds(QStringLiteral(MILNEA_SOURCE_DIR)))
        entry().run(seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    entry().run(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
