#pragma once

#include <QUrl>

// The one thing the open-folder buttons may hand the desktop: an existing
// folder, as a file:// URL. Anything else (a file, a program, a URL, a folder
// that is gone, an empty text) gives an empty URL and is not opened, so that
// a typed text can never make the desktop run something.
namespace FolderOpen {

QUrl existingFolderUrl(const QString& text);

}  // namespace FolderOpen
