/*
 * Opens a GTFS feed from a folder, a zip file or zip bytes in memory, and hands out its tables by
 * name as read-only devices. The two factories at the end choose the feed class; its member() then
 * looks a name up, checks the size cap and returns a stream the caller owns. A null device with
 * the error untouched means the feed has no such table, while a failure also fills in the error.
 * Zip support is loaded on demand, so zipReadable() must succeed before libzip() is used.
 */
#include "GtfsFeed.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "ToolText.h"
#include "platform/FileHelpers.h"
#include "platform/LibraryOnDemand.h"

// The shift turns bytes into whole MiB, rounding down: a cap of 268435456 bytes is shown as 256.
QString GtfsFeed::tooLarge(const QString& name) const {
    return ToolText::say(
               "%1: the file unpacks to more than %2 MiB, the most a feed's file may have",
               "%1: 展開すると %2 MiB を超えます（フィードの 1 ファイルの上限）")
        .arg(name)
        .arg(memberCap_ >> 20);
}

namespace {

// clang-format off
#define LIBZIP_FUNCTIONS(F)                                               \
    F(zip_open) F(zip_open_from_source) F(zip_discard) F(zip_name_locate) \
    F(zip_stat_init) F(zip_stat_index) F(zip_fopen_index) F(zip_fread)    \
    F(zip_fclose) F(zip_strerror) F(zip_file_strerror) F(zip_error_init)  \
    F(zip_error_init_with_code) F(zip_error_strerror) F(zip_error_fini)   \
    F(zip_source_buffer_create) F(zip_source_free)
// clang-format on
MILNEA_LIBRARY_TABLE(Libzip, MILNEA_LIBZIP_SONAME, LIBZIP_FUNCTIONS)

// libzip, opened by the first zip feed: only its feeds call it.
const Libzip& libzip() { return *functionsOf<Libzip>(); }

// Whether libzip can be opened; if not, why, for the message.
bool zipReadable(const QString& what, QString* error) {
    QString whyNot;
    // Callers must stop when this fails, since libzip() dereferences the same table without a
    // check.
    if (functionsOf<Libzip>(&whyNot)) return true;
    *error = ToolText::say("%1zip files cannot be read without libzip (%2)",
                           "%1libzip がないため zip ファイルを読めません（%2）")
                 .arg(what, whyNot);
    return false;
}

class FolderFeed : public GtfsFeed {
  public:
    explicit FolderFeed(const QString& folder) : folder_(folder) {}

    std::unique_ptr<QIODevice> member(const QString& name, QString* error) override {
        const QString path = FileHelpers::resolve(FileHelpers::join(folder_, name));
        const QFileInfo info(path);
        if (!info.isFile()) return nullptr;
        // A file of exactly the cap is still accepted.
        if (info.size() > memberCap()) {
            *error = tooLarge(name);
            return nullptr;
        }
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
    // Takes over the open file and closes it when destroyed. The feed must outlive the reading, as
    // the data comes from its archive.
    ZipMember(zip_file_t* file, qint64 cap, QString tooLarge)
        : file_(file), left_(cap), tooLarge_(std::move(tooLarge)) {
        // Unbuffered, so QIODevice does not read ahead into a buffer of its own.
        QIODevice::open(ReadOnly | Unbuffered);
    }
    ~ZipMember() override { libzip().zip_fclose(file_); }
    bool isSequential() const override { return true; }
    // What the archive says it unpacks to, for progress.
    qint64 size() const override { return size_; }
    void setDeclaredSize(qint64 size) { size_ = size; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // One byte past the cap tells a member that is too large.
        const qint64 ask = std::min(maxSize, left_ + 1);
        // With 40 bytes left and a 4096-byte request, 41 are asked for. Getting 41 proves the
        // member too large; getting 40 brings the allowance to 0, and the next read asks for 1
        // byte to see whether the data really ends.
        const zip_int64_t got = libzip().zip_fread(file_, data, static_cast<zip_uint64_t>(ask));
        if (got < 0) {
            setErrorString(QString::fromUtf8(libzip().zip_file_strerror(file_)));
            return -1;
        }
        if (got > left_) {
            setErrorString(tooLarge_);
            return -1;
        }
        left_ -= got;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    zip_file_t* file_;
    qint64 left_;
    QString tooLarge_;
    // Stays 0 when the archive states no size.
    qint64 size_ = 0;
};

// Owns the archive; discarding it closes it without writing anything back.
class ZipFeed : public GtfsFeed {
  public:
    explicit ZipFeed(zip_t* archive) : archive_(archive) {}
    ~ZipFeed() override { libzip().zip_discard(archive_); }

    std::unique_ptr<QIODevice> member(const QString& name, QString* error) override {
        // At the top of the archive first, else in whatever folder it was packed.
        const QByteArray utf8 = name.toUtf8();
        // Two searches, so that a top-level stops.txt wins over feed/stops.txt even if the latter
        // is packed earlier. Both ignore case.
        zip_int64_t index = libzip().zip_name_locate(archive_, utf8.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            index =
                libzip().zip_name_locate(archive_, utf8.constData(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
        if (index < 0) return nullptr;
        zip_stat_t stat;
        // Clears the valid flags, which are read again below even if the stat call fails.
        libzip().zip_stat_init(&stat);
        // Refuses early on the declared size. That size may be absent or wrong, so ZipMember also
        // counts the bytes it really unpacks.
        if (libzip().zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(memberCap())) {
            *error = tooLarge(name);
            return nullptr;
        }
        zip_file_t* file = libzip().zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            *error = QString::fromUtf8(libzip().zip_strerror(archive_));
            return nullptr;
        }
        auto member = std::make_unique<ZipMember>(file, memberCap(), tooLarge(name));
        if (stat.valid & ZIP_STAT_SIZE) member->setDeclaredSize(static_cast<qint64>(stat.size));
        return member;
    }

  private:
    zip_t* archive_;
};

QString zipMessage(zip_error_t& error) {
    // Copy the text first: finishing the error frees the string it points to. The caller must not
    // finish the error again.
    const QString text = QString::fromUtf8(libzip().zip_error_strerror(&error));
    libzip().zip_error_fini(&error);
    return text;
}

}  // namespace

std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, QString* error) {
    const QFileInfo info(FileHelpers::toNative(path));
    if (info.isDir()) return std::make_unique<FolderFeed>(info.filePath());
    if (!info.isFile()) {
        *error = ToolText::say("%1: there is no such file or folder",
                               "%1: そのようなファイルやフォルダーはありません")
                     .arg(path);
        return nullptr;
    }
    if (!zipReadable(path + QStringLiteral(": "), error)) return nullptr;
    int code = 0;
    zip_t* archive =
        libzip().zip_open(QFile::encodeName(info.filePath()).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t e;
        // zip_open gives only a code, so an error object is built from it to get a message.
        libzip().zip_error_init_with_code(&e, code);
        *error = ToolText::say("%1: not a readable zip file (%2)",
                               "%1: 読める zip ファイルではありません（%2）")
                     .arg(path, zipMessage(e));
        return nullptr;
    }
    return std::make_unique<ZipFeed>(archive);
}

// The bytes are neither copied nor freed by libzip here (the 0 argument), so the caller must keep
// them alive and unchanged as long as the feed is in use.
std::unique_ptr<GtfsFeed> GtfsFeed::fromZipData(const QByteArray& bytes, QString* error) {
    if (!zipReadable({}, error)) return nullptr;
    zip_error_t e;
    libzip().zip_error_init(&e);
    zip_source_t* source = libzip().zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &e);
    zip_t* archive = source ? libzip().zip_open_from_source(source, ZIP_RDONLY, &e) : nullptr;
    if (!archive) {
        // The archive takes over the source only when opening succeeds; after a failure it is
        // still ours to free.
        if (source) libzip().zip_source_free(source);
        *error =
            ToolText::say("not a readable zip file (%1)", "読める zip ファイルではありません（%1）")
                .arg(zipMessage(e));
        return nullptr;
    }
    // The failure path has already finished the error in zipMessage().
    libzip().zip_error_fini(&e);
    return std::make_unique<ZipFeed>(archive);
}
