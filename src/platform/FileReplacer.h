#pragma once

#include <QByteArrayView>
#include <QString>

// Writes a file whole or not at all. The bytes go unbuffered to a new file in
// the target's folder; every write, the sync and the close are checked before
// the new file is renamed over the old one. On any failure the old file stays
// byte for byte and the new one is removed. A link is written through only
// when it leads to a regular file (or to nothing yet); the link itself stays.
class FileReplacer {
  public:
    enum class Error {
        None,
        BadName,   // empty path, or a folder or device in its place
        Access,    // the folder or the file may not be written
        DiskFull,  // no space or quota left
        Io,        // any other failure of a write, the sync or the rename
    };

    explicit FileReplacer(QString path);
    virtual ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Creates the new file; false when it cannot be made.
    bool open();
    // Appends; after a failure every later call fails, too.
    bool write(QByteArrayView bytes);
    // Overwrites bytes already written, at `offset`.
    bool writeAt(qint64 offset, QByteArrayView bytes);
    // Syncs and closes the new file and renames it over the target.
    bool commit();
    // Drops the new file; the target is left as it was.
    void cancel();

    Error error() const { return error_; }
    // "path: reason", in English, for the tools' messages.
    QString errorString() const;
    // The file replaced: the path with its links followed.
    const QString& target() const { return target_; }

    // The whole file in one call.
    static Error writeWhole(const QString& path, QByteArrayView bytes,
                            QString* errorText = nullptr);

    // True for a name this writer gives its new files beside `targetName`:
    // the target's name, a dot and six letters or digits.
    static bool isTemporaryName(const QString& fileName, const QString& targetName);
    // Removes the regular files of that pattern that a killed save left in
    // the target's folder; returns how many were removed.
    static int removeStrayTemporaries(const QString& path);

  protected:
    // Called with the new file's descriptor once it is made: a test may put
    // a failing device in its place.
    virtual void temporaryOpened(int /*fd*/) {}

  private:
    bool fail(Error e, int errnum);

    QString path_;
    QString target_;
    QString temporary_;
    int fd_ = -1;
    Error error_ = Error::None;
    int errno_ = 0;
    bool committed_ = false;
};
