/*
 * Ties each reader's run and seed functions to a name, and supplies the file helpers they share. A
 * caller picks an entry from the table and calls through its pointers. A broken promise aborts the
 * process, so a fuzzer sees it as a crash.
 */
#include "FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace FuzzEntries {

// Each entry file defines one of these.
void runFareFile(QByteArrayView bytes);
std::vector<QByteArray> seedsFareFile(const QString& sourceDir);
void runHy3Csv(QByteArrayView bytes);
std::vector<QByteArray> seedsHy3Csv(const QString& sourceDir);
void runCp932(QByteArrayView bytes);
std::vector<QByteArray> seedsCp932(const QString& sourceDir);
void runTicketPlugin(QByteArrayView bytes);
std::vector<QByteArray> seedsTicketPlugin(const QString& sourceDir);
void runGtfs(QByteArrayView bytes);
std::vector<QByteArray> seedsGtfs(const QString& sourceDir);
void runTape(QByteArrayView bytes);
std::vector<QByteArray> seedsTape(const QString& sourceDir);
void runSettingsFile(QByteArrayView bytes);
std::vector<QByteArray> seedsSettingsFile(const QString& sourceDir);

const std::vector<Entry>& all() {
    static const std::vector<Entry> entries{
        {"farefile", runFareFile, seedsFareFile},
        {"hy3csv", runHy3Csv, seedsHy3Csv},
        {"cp932", runCp932, seedsCp932},
        {"ticketplugin", runTicketPlugin, seedsTicketPlugin},
        {"gtfs", runGtfs, seedsGtfs},
        {"tape", runTape, seedsTape},
        {"settingsfile", runSettingsFile, seedsSettingsFile},
    };
    return entries;
}

// The match is case-sensitive, and an unknown name gives null. The pointer stays valid because the
// table is static and const.
const Entry* find(const QString& name) {
    for (const Entry& e : all())
        if (name == QLatin1String(e.name)) return &e;
    return nullptr;
}

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// A file that can't be opened reads as empty bytes, just like an empty file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString scratchPath(const QString& fileName) {
    // Each process gets its own folder, so fuzzers running in parallel don't overwrite each
    // other's input.
    static QTemporaryDir dir;
    return dir.filePath(fileName);
}

void writeScratch(const QString& path, QByteArrayView bytes) {
    QFile f(path);
    // Truncating keeps the tail of a longer earlier input out of this one.
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file opens");
    require(f.write(bytes.data(), bytes.size()) == bytes.size(), "scratch file written");
}

}  // namespace FuzzEntries
