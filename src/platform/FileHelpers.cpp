/*
 * Finds files whose paths were written with backslashes or in another letter case, on a file
 * system that tells cases apart. resolve() does the search, exists() builds on it, and join() only
 * puts strings together.
 */
#include "platform/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace FileHelpers {

QString toNative(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    return p;
}

QString resolve(const QString& path) {
    const QString native = toNative(path);
    // A path that exists as written wins over any match that ignores case.
    if (native.isEmpty() || QFileInfo::exists(native)) return native;

    const bool absolute = native.startsWith('/');
    const QStringList parts = native.split('/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        // An exact name is preferred at each level; otherwise the folder is listed and the first
        // entry equal but for case is taken. With Data/fare.dat on disk, data/FARE.DAT becomes
        // Data/fare.dat.
        const QString candidate = current.isEmpty() ? part : QDir(current).filePath(part);
        if (QFileInfo::exists(candidate) || part == "." || part == "..") {
            current = candidate;
            continue;
        }
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        // One missing part gives back the whole path as asked for, not a half-corrected one.
        if (found.isEmpty()) return native;
        current = current.isEmpty() ? found : dir.filePath(found);
    }
    return current;
}

bool exists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(resolve(path));
    // As a directory search for normal files sees it: hidden files are missing.
    return info.exists() && info.isFile() && !info.fileName().startsWith(u'.');
}

// An empty folder stays empty, so join("", "a.txt") remains relative instead of becoming "/a.txt".
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('/') || folder.endsWith('\\')) return folder;
    return folder + QLatin1Char('/');
}

QString join(const QString& folder, const QString& name) { return withSeparator(folder) + name; }

}  // namespace FileHelpers
