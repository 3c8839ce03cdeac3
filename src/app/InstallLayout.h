#pragma once

#include <QString>

// An installed program keeps its demo route, announcements, plug-ins and
// sounds under share/ beside its bin/ folder.
namespace InstallLayout {

// The demo folder of a program installed in `executableFolder`; empty when
// the program does not run from an install (the build tree, for one).
QString demoFolder(const QString& executableFolder);

// Where the program starts: an installed one started in a folder without
// fare data starts in its demo folder, as scripts/run.sh starts the build in
// build/demo. Returns the folder it changed to, or empty.
QString enterDemoFolderIfNoFareData(const QString& executableFolder);

}  // namespace InstallLayout
