#include "platform/FolderOpen.h"

#include <QFileInfo>

#include "platform/FileHelpers.h"

namespace FolderOpen {

QUrl existingFolderUrl(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    // Only a plain path: "file:", "http:" and the like are texts, not folders.
    const QFileInfo info(FileHelpers::resolve(text));
    if (!info.exists() || !info.isDir()) return {};
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) return {};
    return QUrl::fromLocalFile(canonical);
}

}  // namespace FolderOpen
