/*
 * Checks where the settings file goes: beside the executable and named after it, or in the
 * configuration folder when the executable's folder cannot be written, which the second test
 * arranges with real permission bits on temporary folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/SettingsFile.h"
#include "support/AsNormalUser.h"

namespace {
using settings::SettingsFileLocation;
using settings::settingsFileName;

TEST(SettingsFileName, BesideTheExecutableNamedAfterIt) {
    QTemporaryDir dir;
    const QString config = dir.filePath("config");
    EXPECT_EQ(settingsFileName({dir.path(), "386", config}), dir.path() + "/386.in4");
    EXPECT_EQ(settingsFileName({dir.path() + "/", "board", config}), dir.path() + "/board.in4");
    EXPECT_EQ(settingsFileName({"", "386", config}), "");
    EXPECT_EQ(settingsFileName({dir.path(), "", config}), "");
}

// A read-only install keeps its settings in the user's configuration folder,
// unless a file stands beside the executable already.
TEST(SettingsFileName, ReadOnlyInstallFallsBackToTheConfigurationFolder) {
    QTemporaryDir dir;
    const QString bin = dir.filePath("bin"), withFile = dir.filePath("withFile");
    const QString config = dir.filePath("config");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(withFile));
    QFile(withFile + "/386.in4").open(QIODevice::WriteOnly);
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // A temporary folder is made for its owner alone; reading and passing through are opened to
    // others so that bin and withFile can still be reached if the check runs as another user.
    QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner);
    QFile::setPermissions(bin, readOnly);
    QFile::setPermissions(withFile, readOnly);
    asNormalUser([&] {
        return settingsFileName({bin, "386", config}) == config + "/386.in4" &&
               settingsFileName({withFile, "386", config}) == withFile + "/386.in4" &&
               settingsFileName({bin, "386", ""}) == bin + "/386.in4";
    });
    // Write permission comes back so that the 386.in4 in withFile can be deleted when dir cleans
    // up.
    QFile::setPermissions(bin, readOnly | QFile::WriteOwner);
    QFile::setPermissions(withFile, readOnly | QFile::WriteOwner);
}

}  // namespace
