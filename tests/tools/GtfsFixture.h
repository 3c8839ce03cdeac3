#pragma once

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <map>

// A GTFS feed made by code, as file name → contents, written as a folder or
// as a zip file (optionally with the files inside a folder of the zip).
using FeedFiles = std::map<QString, QByteArray>;

inline bool writeFeedFolder(const QString& folder, const FeedFiles& files) {
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : files) {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    }
    return true;
}

inline bool writeFeedZip(const QString& path, const FeedFiles& files, const QString& inside = {}) {
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return false;
    for (const auto& [name, bytes] : files) {
        // libzip reads the buffer at zip_close, so it must stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(),
                                                 static_cast<zip_uint64_t>(bytes.size()), 0);
        const QByteArray entry = (inside.isEmpty() ? name : inside + '/' + name).toUtf8();
        if (!source || zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}
