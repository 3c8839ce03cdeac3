/*
 * Replaces a file by building its successor beside it and renaming it into place. open() follows
 * links to the real target and creates the new file, write() and writeAt() fill it through fd_,
 * and commit() syncs, closes and renames, in that order. A step that fails goes through fail(),
 * which keeps the first error and drops the new file; from then on the object refuses further
 * work. Names made by randomSuffix() are recognised again by isTemporaryName(), which lets
 * removeStrayTemporaries() clear leftovers.
 */
#include "platform/FileReplacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kRandomLength = 6;
// Each hop examines one path, so a chain of 39 links ending in a file is still followed, while 40
// links end in ELOOP.
constexpr int kMaxLinkHops = 40;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

FileReplacer::Error errorOf(int errnum) {
    switch (errnum) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileReplacer::Error::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        // A missing folder ends up here; a missing target is no error, since followLinks() accepts
        // it.
        case ENOENT:
        case ENOTDIR:
        case ETXTBSY:
            return FileReplacer::Error::Access;
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return FileReplacer::Error::BadName;
        default:
            return FileReplacer::Error::Io;
    }
}

// Must accept the same characters as kChars in randomSuffix(), or leftovers would not be
// recognised.
bool isAlnum(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

QString randomSuffix() {
    // 62 characters and the closing NUL; the bound of sizeof - 1 keeps the NUL from being picked.
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < kRandomLength; ++i)
        s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return s;
}

// The file a path names once its links are followed; empty with errno set
// when the links go round or cannot be read.
QString followLinks(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        // ENOENT is a valid end: the path, or the link's destination, is yet to be created.
        if (::lstat(native(p).constData(), &st) != 0) return errno == ENOENT ? p : QString();
        if (!S_ISLNK(st.st_mode)) return p;
        const QString next = QFileInfo(p).symLinkTarget();
        if (next.isEmpty()) {
            errno = EINVAL;
            return {};
        }
        p = next;
    }
    errno = ELOOP;
    return {};
}

// The folder's entry is made durable; a folder that cannot be synced does not
// undo a rename that has happened.
void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileReplacer::FileReplacer(QString path) : path_(std::move(path)) {}

FileReplacer::~FileReplacer() {
    if (!committed_) cancel();
}

// errnum is passed by value, so the close and unlink in cancel() cannot change the reason that is
// kept.
bool FileReplacer::fail(Error e, int errnum) {
    if (error_ == Error::None) {
        error_ = e;
        errno_ = errnum;
    }
    cancel();
    return false;
}

// May be called repeatedly: both members are reset, so nothing is closed or unlinked twice.
void FileReplacer::cancel() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(native(temporary_).constData());
    temporary_.clear();
}

bool FileReplacer::open() {
    if (error_ != Error::None || fd_ >= 0) return false;
    if (path_.isEmpty()) return fail(Error::BadName, 0);
    target_ = followLinks(path_);
    if (target_.isEmpty()) return fail(errorOf(errno), errno);
    struct stat st {};
    const bool exists = ::stat(native(target_).constData(), &st) == 0;
    // Renaming over a device would replace its node with a plain file. The errno of 0 selects the
    // "not a regular file" text in errorString().
    if (exists && !S_ISREG(st.st_mode)) return fail(Error::BadName, 0);
    // A rename needs write permission on the folder only, so without this test a read-only file
    // would be replaced.
    if (exists && ::access(native(target_).constData(), W_OK) != 0)
        return fail(errorOf(errno), errno);

    const QFileInfo info(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            info.dir().filePath(info.fileName() + QLatin1Char('.') + randomSuffix());
        // O_EXCL refuses a name already taken, even by a link, so no other file is opened; only
        // that case tries another suffix. Staying in the target's folder keeps the rename within
        // one file system.
        fd_ = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            break;
        }
        if (errno != EEXIST) return fail(errorOf(errno), errno);
    }
    if (fd_ < 0) return fail(Error::Io, EEXIST);
    // The new file keeps the old one's permissions.
    if (exists) (void)::fchmod(fd_, st.st_mode & 07777);
    temporaryOpened(fd_);
    return true;
}

bool FileReplacer::write(QByteArrayView bytes) {
    if (error_ != Error::None || fd_ < 0) return false;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as an I/O error, as retrying it could loop forever. A short write
        // goes on: 4 of 10 bytes taken leaves 6.
        if (n <= 0) return fail(n < 0 ? errorOf(errno) : Error::Io, n < 0 ? errno : EIO);
        data += n;
        left -= n;
    }
    return true;
}

bool FileReplacer::writeAt(qint64 offset, QByteArrayView bytes) {
    if (error_ != Error::None || fd_ < 0) return false;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // pwrite leaves the file position alone, so a later write() still appends where the last
        // one ended.
        const ssize_t n = ::pwrite(fd_, data, size_t(left), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errorOf(errno) : Error::Io, n < 0 ? errno : EIO);
        data += n;
        left -= n;
        offset += n;
    }
    return true;
}

bool FileReplacer::commit() {
    if (error_ != Error::None || fd_ < 0) return false;
    // Without the sync before the rename, a crash could leave the target's name on incomplete
    // contents.
    if (::fsync(fd_) != 0) return fail(errorOf(errno), errno);
    const int fd = fd_;
    // Cleared before the close, so that cancel() after a failed close does not close a number that
    // may already belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) return fail(errorOf(errno), errno);
    if (::rename(native(temporary_).constData(), native(target_).constData()) != 0)
        return fail(errorOf(errno), errno);
    temporary_.clear();
    committed_ = true;
    syncFolder(QFileInfo(target_).absolutePath());
    return true;
}

QString FileReplacer::errorString() const {
    const QString name = target_.isEmpty() ? path_ : target_;
    switch (error_) {
        case Error::None:
            return {};
        case Error::BadName:
            if (errno_ == 0)
                return QStringLiteral("%1: not a regular file, so it is not replaced").arg(name);
            break;
        default:
            break;
    }
    return QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno_)));
}

FileReplacer::Error FileReplacer::writeWhole(const QString& path, QByteArrayView bytes,
                                             QString* errorText) {
    FileReplacer file(path);
    if (file.open() && file.write(bytes) && file.commit()) return Error::None;
    if (errorText) *errorText = file.errorString();
    return file.error();
}

bool FileReplacer::isTemporaryName(const QString& fileName, const QString& targetName) {
    if (targetName.isEmpty() || fileName.size() != targetName.size() + 1 + kRandomLength ||
        !fileName.startsWith(targetName) || fileName[targetName.size()] != u'.')
        return false;
    for (qsizetype i = targetName.size() + 1; i < fileName.size(); ++i)
        if (!isAlnum(fileName[i])) return false;
    return true;
}

// Must not run while a save of the same target is open, as its new file matches the pattern, too.
int FileReplacer::removeStrayTemporaries(const QString& path) {
    if (path.isEmpty()) return 0;
    const QString target = followLinks(path);
    if (target.isEmpty()) return 0;
    const QFileInfo info(target);
    const QDir folder = info.dir();
    int removed = 0;
    const QStringList names =
        folder.entryList({info.fileName() + QStringLiteral(".*")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        // The wildcard is wider than the pattern: "a.in4.bak" passes it but has only three
        // characters after the dot.
        if (!isTemporaryName(name, info.fileName())) continue;
        const QByteArray file = native(folder.filePath(name));
        struct stat st {};
        if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(file.constData()) == 0)
            ++removed;
    }
    return removed;
}
