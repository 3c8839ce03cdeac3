// A libFuzzer target around one fuzz entry, chosen when it is built.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    entry().run(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
