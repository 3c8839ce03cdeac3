/*
 * Checks that a file is replaced as a whole or not at all. FileReplacer collects the new bytes in
 * a temporary file beside the target, and the target changes at commit; a cancel, a destructor
 * without commit or an error leaves the old bytes. The tests bring about failures with a full
 * device, a full disk, odd links and missing permissions. After most of them they compare both the
 * old contents and the folder listing, because a forgotten temporary would show up only in the
 * listing.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/FileReplacer.h"
#include "support/AsNormalUser.h"
#include "support/SmallDisk.h"
#include "support/SpecialFiles.h"

namespace {

// The marker text keeps a file that can't be opened from passing for an empty one.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Hidden and System are needed to list dot files, device nodes and dangling links, which QDir
// would otherwise leave out, so that leftovers can't go unnoticed.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// Writes into a failing device in the place of the new file.
struct DeviceBackedReplacer : FileReplacer {
    DeviceBackedReplacer(const QString& path, const char* device)
        : FileReplacer(path), device_(device) {}
    // After dup2 the replacer's own descriptor number refers to the device, so its later writes
    // and its sync go there, while the temporary's name still stands in the folder and has to be
    // cleaned up. Closing dev does not close fd.
    void temporaryOpened(int fd) override {
        const int dev = ::open(device_, O_WRONLY | O_CLOEXEC);
        ASSERT_GE(dev, 0);
        ASSERT_EQ(::dup2(dev, fd), fd);
        ::close(dev);
    }
    // Holds the caller's pointer, not a copy, so the string must outlive the replacer; the tests
    // pass a literal.
    const char* device_;
};

struct FileReplacerTest : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString& name = "386.in4") const { return dir.filePath(name); }
};

TEST_F(FileReplacerTest, ReplacesTheFileWholeAndKeepsItsPermissions) {
    writeBytes(file(), "old contents that are longer");
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The permissions are read back instead of assumed, so the later check compares what the file
    // system really stored.
    const QFile::Permissions before = QFileInfo(file()).permissions();
    EXPECT_EQ(FileReplacer::writeWhole(file(), "new"), FileReplacer::Error::None);
    EXPECT_EQ(readBytes(file()), "new");
    EXPECT_EQ(QFileInfo(file()).permissions(), before);
    EXPECT_EQ(entries(dir.path()), QStringList{"386.in4"});

    // A new file, written in pieces and one piece written over.
    FileReplacer f(file("new.hy3"));
    ASSERT_TRUE(f.open());
    // The target's name must not appear before commit, or a reader could see a half-written file.
    EXPECT_FALSE(QFile::exists(file("new.hy3")));
    EXPECT_TRUE(f.write("..cdef"));
    // Writes over the two placeholder dots at offset 0, turning "..cdef" into "abcdef".
    EXPECT_TRUE(f.writeAt(0, "ab"));
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(readBytes(file("new.hy3")), "abcdef");
}

TEST_F(FileReplacerTest, AnUncommittedOrCancelledWriteLeavesTheOldFile) {
    writeBytes(file(), "old");
    {
        // The inner scope ends without a commit, so it is the destructor that has to discard the
        // temporary.
        FileReplacer f(file());
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("never committed"));
    }
    FileReplacer g(file());
    ASSERT_TRUE(g.open());
    ASSERT_TRUE(g.write("cancelled"));
    g.cancel();
    // Once cancelled, a replacer can't be committed any more.
    EXPECT_FALSE(g.commit());
    EXPECT_EQ(readBytes(file()), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"386.in4"});
}

// /dev/full fails every write with "no space", and its sync, too.
TEST_F(FileReplacerTest, AFailingDeviceUnderTheNewFileLeavesTheOldFileAndNoTemporary) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const QByteArray old(1066, 'o');
    struct Case {
        const char* name;
        QByteArray bytes;
        FileReplacer::Error error;
    };
    const Case cases[] = {
        {"bytes to write", QByteArray(5000, 'n'), FileReplacer::Error::DiskFull},
        {"nothing to write, the sync fails", QByteArray(), FileReplacer::Error::Io},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(), old);
        DeviceBackedReplacer f(file(), "/dev/full");
        ASSERT_TRUE(f.open());
        // The failure may show at the write or not until commit, and either is accepted. The &&
        // skips commit after a failed write, so error() still holds the write's error. With no
        // bytes the write has nothing to fail on, and the sync in commit reports Io instead of
        // DiskFull.
        const bool written = f.write(c.bytes);
        EXPECT_FALSE(written && f.commit());
        EXPECT_EQ(f.error(), c.error);
        EXPECT_FALSE(f.errorString().isEmpty());
        EXPECT_EQ(readBytes(file()), old);
        EXPECT_EQ(entries(dir.path()), QStringList{"386.in4"});
    }
}

TEST_F(FileReplacerTest, AFullDiskLeavesTheOldFileByteForByte) {
    SmallDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QString path = disk.filePath("386.in4");
    const QByteArray old(1066, 'o');
    writeBytes(path, old);
    // The disk is filled after the old file is in place, so the replacement finds no room even
    // though it is no bigger than the old file. The filler stays on the disk, which is why the
    // listing below names it.
    disk.fill();
    QString why;
    EXPECT_EQ(FileReplacer::writeWhole(path, QByteArray(1066, 'n'), &why),
              FileReplacer::Error::DiskFull);
    EXPECT_TRUE(why.contains("386.in4")) << why.toStdString();
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(FileReplacer::writeWhole(disk.filePath("new.hy3"), QByteArray(100, 'n')),
              FileReplacer::Error::DiskFull);
    EXPECT_EQ(entries(disk.path()), (QStringList{".filler", "386.in4"}));
}

// Through a link only to a regular file (or to none yet); the link stays a link.
TEST_F(FileReplacerTest, WritesThroughALinkOnlyToARegularFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    writeBytes(file("real/settings"), "old");
    if (!makeOwnDeviceNode(file("device"))) GTEST_SKIP() << "making a device node needs root";
    struct Case {
        const char* name;
        QString linkTo;
        FileReplacer::Error error;
        QString writtenAt;  // where the bytes end up, if anywhere
    };
    const Case cases[] = {
        {"regular file", file("real/settings"), FileReplacer::Error::None, file("real/settings")},
        {"link to a link", file("hop"), FileReplacer::Error::None, file("real/settings")},
        {"nothing yet", file("real/later"), FileReplacer::Error::None, file("real/later")},
        {"device", file("device"), FileReplacer::Error::BadName, {}},
        {"folder", file("folder"), FileReplacer::Error::BadName, {}},
        {"itself", file("386.in4"), FileReplacer::Error::BadName, {}},
    };
    // The table above holds just the path of this link. It makes a chain of two links, which must
    // be followed to its end.
    ASSERT_TRUE(QFile::link(file("real/settings"), file("hop")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link of the round before, not what it points to. In the first round there is
        // nothing to remove, so the result is not checked.
        QFile::remove(file());
        ASSERT_TRUE(QFile::link(c.linkTo, file()));
        EXPECT_EQ(FileReplacer::writeWhole(file(), "new"), c.error);
        // Were the link itself replaced by a regular file, it would have no target any more.
        EXPECT_EQ(QFileInfo(file()).symLinkTarget(), QFileInfo(c.linkTo).absoluteFilePath());
        if (!c.writtenAt.isEmpty()) {
            EXPECT_EQ(readBytes(c.writtenAt), "new");
        }
        // Puts the old bytes back, so that "new" left by one case can't make the next one pass.
        writeBytes(file("real/settings"), "old");
    }
    // "later" was created through a link that dangled until then, and no temporary stays beside
    // the real files.
    EXPECT_EQ(entries(dir.filePath("real")), (QStringList{"later", "settings"}));
    EXPECT_TRUE(entries(dir.filePath("folder")).isEmpty());
}

TEST_F(FileReplacerTest, AFileOrFolderThatMayNotBeWrittenIsAnAccessFailure) {
    writeBytes(file(), "old");
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
    writeBytes(file("ro/386.in4"), "old");
    // Two different obstacles are set up. Here the file is read-only in a writable folder, where a
    // rename over it would succeed, so the refusal has to come from the file's own permissions. In
    // "ro" the file is writable for others, but the folder takes no new file.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadOther);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    QFile::setPermissions(file("ro"),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(file("ro/386.in4"), QFile::ReadOther | QFile::WriteOther);
    asNormalUser([&] {
        return FileReplacer::writeWhole(file(), "new") == FileReplacer::Error::Access &&
               FileReplacer::writeWhole(file("ro/386.in4"), "new") == FileReplacer::Error::Access &&
               readBytes(file()) == "old" && entries(dir.path()).size() == 2;
    });
    // Without write permission on the folder, the temporary directory could not delete the file in
    // it at the end.
    QFile::setPermissions(file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The suffix must have exactly six characters, so "lock" with four or "abcdefg" with seven is not
// taken, and the target's name must match in case, too.
TEST(FileReplacerNames, TemporaryNamesAreTheTargetsNameADotAndSixLettersOrDigits) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"386.in4.aB3xYz", true},   {"386.in4.000000", true},   {"386.in4.abcde", false},
        {"386.in4.abcdefg", false}, {"386.in4.ab-def", false},  {"386.in4.lock", false},
        {"386.in4_abcdef", false},  {"x386.in4.abcdef", false}, {"386.IN4.abcdef", false},
        {"386.in4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileReplacer::isTemporaryName(c.name, "386.in4"), c.temporary) << c.name;
}

TEST_F(FileReplacerTest, StrayTemporariesAreRemovedAndNothingElse) {
    const QStringList kept{"386.in4", "386.in4.lock", "386.in4.view", "other.abcdef"};
    for (const QString& name : kept + QStringList{"386.in4.Qx81zA", "386.in4.abc123"})
        writeBytes(file(name), "x");
    // "folder" and "linked" have six letters and so match the pattern by name. They must stay
    // because one is a directory and the other a link, which leaves two regular files to remove.
    ASSERT_TRUE(QDir(dir.path()).mkdir("386.in4.folder"));
    ASSERT_TRUE(QFile::link(file("other.abcdef"), file("386.in4.linked")));
    EXPECT_EQ(FileReplacer::removeStrayTemporaries(file()), 2);
    QStringList left = kept + QStringList{"386.in4.folder", "386.in4.linked"};
    left.sort();
    EXPECT_EQ(entries(dir.path()), left);
}

}  // namespace
