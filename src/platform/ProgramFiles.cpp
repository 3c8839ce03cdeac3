/*
 * Chooses the path of a program file, beside the executable or in the configuration folder,
 * without creating anything.
 */
#include "platform/ProgramFiles.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/FileHelpers.h"

namespace {
bool canWriteInto(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
}  // namespace

QString programFilePath(const ProgramFileLocation& where, const QString& extension) {
    if (where.executableFolder.isEmpty() || where.executableName.isEmpty()) return {};
    const QString name = where.executableName + extension;
    const QString beside = FileHelpers::join(where.executableFolder, name);
    const QFileInfo besideInfo(beside);
    // exists() is false for a link whose destination is missing, so isSymLink() is asked as well;
    // such a link still decides the place.
    if (besideInfo.exists() || besideInfo.isSymLink()) return beside;
    // With no configuration folder to fall back on, the path beside the executable is returned
    // even if it cannot be written.
    if (canWriteInto(where.executableFolder) || where.configFolder.isEmpty()) return beside;
    return FileHelpers::join(where.configFolder, name);
}

QString defaultConfigFolder(const QString& executableName) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty() || executableName.isEmpty()) return {};
    return FileHelpers::join(base, executableName);
}
