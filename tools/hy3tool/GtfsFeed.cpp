/*
 * Opens a feed from a folder, a zip file or zip bytes in memory, and hands out its members as
 * read-only devices. The two open functions choose the feed class; callers then see only the base
 * interface. The zip feed owns the archive handle, and the devices it returns read through that
 * handle, so they should be used up while the feed still exists.
 */
#include "GtfsFeed.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>

#include "platform/FileHelpers.h"

namespace {

class FolderFeed : public GtfsFeed {
  public:
    explicit FolderFeed(const QString& folder) : folder_(folder) {}

    // A file that isn't there gives null and leaves `error` untouched, while a failed open gives
    // null with a message. The caller can tell the two apart only if `error` was empty before the
    // call.
    std::unique_ptr<QIODevice> member(const QString& name, QString* error) override {
        const QString path = FileHelpers::resolve(FileHelpers::join(folder_, name));
        if (!QFileInfo(path).isFile()) return nullptr;
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            *error = file->errorString();
            return nullptr;
        }
        return file;
    }

  private:
    QString folder_;
};

// One member of an open archive, decompressed as it is read; a damaged
// member (bad data, wrong checksum) fails the read with libzip's message.
class ZipMember : public QIODevice {
  public:
    explicit ZipMember(zip_file_t* file) : file_(file) { QIODevice::open(ReadOnly | Unbuffered); }
    ~ZipMember() override { zip_fclose(file_); }
    bool isSequential() const override { return true; }

  protected:
    // zip_fread gives the byte count, 0 at the end, or a negative value on failure, which is
    // passed on as the failed read. The checksum can only be verified once the whole member has
    // been read, so earlier reads may succeed on a damaged one.
    qint64 readData(char* data, qint64 maxSize) override {
        const zip_int64_t got = zip_fread(file_, data, static_cast<zip_uint64_t>(maxSize));
        if (got < 0) setErrorString(QString::fromUtf8(zip_file_strerror(file_)));
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    zip_file_t* file_;
};

class ZipFeed : public GtfsFeed {
  public:
    explicit ZipFeed(zip_t* archive) : archive_(archive) {}
    // Discarding closes the archive without trying to write anything back.
    ~ZipFeed() override { zip_discard(archive_); }

    std::unique_ptr<QIODevice> member(const QString& name, QString* error) override {
        // At the top of the archive first, else in whatever folder it was packed.
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t index = zip_name_locate(archive_, utf8.constData(), ZIP_FL_NOCASE);
        // With ZIP_FL_NODIR alone, "old/stops.txt" could be found ahead of a top-level
        // "stops.txt"; hence the full-name lookup comes first.
        if (index < 0)
            index = zip_name_locate(archive_, utf8.constData(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
        if (index < 0) return nullptr;
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            *error = QString::fromUtf8(zip_strerror(archive_));
            return nullptr;
        }
        return std::make_unique<ZipMember>(file);
    }

  private:
    zip_t* archive_;
};

// Takes over the cleanup of `error`: the text is copied before zip_error_fini, because the string
// belongs to the error object. Don't use or finish the error again afterwards.
QString zipMessage(zip_error_t& error) {
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

}  // namespace

std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, QString* error) {
    const QFileInfo info(FileHelpers::toNative(path));
    if (info.isDir()) return std::make_unique<FolderFeed>(info.filePath());
    if (!info.isFile()) {
        *error = QStringLiteral("%1: there is no such file or folder").arg(path);
        return nullptr;
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(info.filePath()).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t e;
        // For codes that carry a system error this also picks up errno, so no other call that
        // could change errno belongs between zip_open and here.
        zip_error_init_with_code(&e, code);
        *error = QStringLiteral("%1: not a readable zip file (%2)").arg(path, zipMessage(e));
        return nullptr;
    }
    return std::make_unique<ZipFeed>(archive);
}

std::unique_ptr<GtfsFeed> GtfsFeed::fromZipData(const QByteArray& bytes, QString* error) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &e);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &e) : nullptr;
    if (!archive) {
        // A successful open hands the source over to the archive; after a failed one it is still
        // ours to free. If the source itself could not be made, `e` already holds the reason.
        if (source) zip_source_free(source);
        *error = QStringLiteral("not a readable zip file (%1)").arg(zipMessage(e));
        return nullptr;
    }
    zip_error_fini(&e);
    return std::make_unique<ZipFeed>(archive);
}
