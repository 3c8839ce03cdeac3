#pragma once

#include <QString>

// File name rules of the program: folder texts may use "\" as the operator's
// Windows files do, and names are found regardless of case when not found as written.
namespace FileHelpers {

// True only for an existing regular file; a folder or a hidden file (a name
// starting with ".") counts as missing.
bool exists(const QString& path);

// The folder text with a separator appended, unless it is empty or already
// ends in "/" or "\".
QString withSeparator(const QString& folder);

// Folder + name, by the rule above.
QString join(const QString& folder, const QString& name);

// The path as the platform opens it: "\" separators become "/".
QString toNative(const QString& path);

// The path of an existing file: as written when it exists, else the first entry
// of its folder (each folder level, too) whose name matches ignoring case.
// Returns the native form of the path unchanged when nothing matches.
QString resolve(const QString& path);

}  // namespace FileHelpers
