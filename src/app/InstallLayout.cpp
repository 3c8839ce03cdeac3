/*
 * Finds the demo folder relative to the executable and makes it the current folder when that one
 * holds no *.hy3 files.
 */
#include "app/InstallLayout.h"

#include <QDir>

#ifndef MILNEA_DEMO_FROM_BIN
#error "the install layout comes from CMake"
#endif

namespace InstallLayout {

QString demoFolder(const QString& executableFolder) {
    if (executableFolder.isEmpty()) return {};
    const QDir demo(QDir(executableFolder).filePath(QStringLiteral(MILNEA_DEMO_FROM_BIN)));
    return demo.exists() ? demo.canonicalPath() : QString();
}

QString enterDemoFolderIfNoFareData(const QString& executableFolder) {
    const QString demo = demoFolder(executableFolder);
    if (demo.isEmpty()) return {};
    if (!QDir::current().entryList({QStringLiteral("*.hy3")}, QDir::Files).isEmpty()) return {};
    // An empty result also covers a failed change, so a returned path is the folder now in use.
    return QDir::setCurrent(demo) ? demo : QString();
}

}  // namespace InstallLayout
