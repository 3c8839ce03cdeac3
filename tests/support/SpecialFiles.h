#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QString>

// A character device of the tests' own (the null device's numbers) at `path`:
// a link to it stands for a link to a device, and a writer that wrongly
// replaced it would replace only this node, never the machine's /dev/null.
// Making it needs root; false elsewhere.
inline bool makeOwnDeviceNode(const QString& path) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}
