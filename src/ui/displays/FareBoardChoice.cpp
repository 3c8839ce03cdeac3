/*
 * Stores the choice as one word in an INI section, written as text by save and read back through
 * QSettings by load, so section, key and words must match in both.
 */
#include "ui/displays/FareBoardChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/FileReplacer.h"
#include "platform/IniText.h"

namespace FareBoardChoice {

FareBoardKind load(const QString& path) {
    if (path.isEmpty()) return FareBoardKind::Led;
    const QSettings s(path, QSettings::IniFormat);
    return s.value(QStringLiteral("fareBoard/model")).toString() == QLatin1String("lcd")
               ? FareBoardKind::Lcd
               : FareBoardKind::Led;
}

bool save(const QString& path, FareBoardKind kind) {
    if (path.isEmpty()) return false;
    // mkpath also succeeds when the folder is already there, so every save can call it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text = IniText::section(
        QStringLiteral("fareBoard"),
        {{"model", kind == FareBoardKind::Lcd ? QStringLiteral("lcd") : QStringLiteral("led")}});
    return FileReplacer::writeWhole(path, text) == FileReplacer::Error::None;
}

}  // namespace FareBoardChoice
