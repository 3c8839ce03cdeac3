#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// The text of a small key-value file of one section, as QSettings' ini
// format reads it back: for the program's own files, written whole by
// FileReplacer. Keys are plain ASCII words; values are written as given
// (numbers, words) or as text() makes them.
namespace IniText {

using Entries = std::vector<std::pair<QString, QString>>;

QByteArray section(const QString& name, const Entries& entries);

// Any text, quoted and escaped so that it reads back exactly.
QString text(const QString& value);

inline QString boolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace IniText
