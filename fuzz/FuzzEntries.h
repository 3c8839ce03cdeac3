#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// The readers of outside input, each as one function over an arbitrary byte
// string. The libFuzzer targets call them; so does the corpus test of the normal
// suite, which replays every input ever found to crash, hang or overallocate.
namespace FuzzEntries {

struct Entry {
    const char* name;  // fuzz target fuzz_<name>, corpus folder tests/corpus/<name>
    // Reads the bytes as the program would; returns normally for any input,
    // aborts when a reader breaks one of its own promises.
    void (*run)(QByteArrayView bytes);
    // Starting inputs made from the demo data under `sourceDir`.
    std::vector<QByteArray> (*seeds)(const QString& sourceDir);
};

const std::vector<Entry>& all();
const Entry* find(const QString& name);

// Aborts with the message when `ok` is false (a broken promise of a reader).
void require(bool ok, const char* what);

// Shared helpers of the entries.
QByteArray readFile(const QString& path);
// A scratch file path for readers that only take files; the same one per process.
QString scratchPath(const QString& fileName);
void writeScratch(const QString& path, QByteArrayView bytes);

}  // namespace FuzzEntries
