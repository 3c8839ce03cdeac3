#pragma once

#include <QString>

// Where the program keeps a file of its own (the settings file, the voice, the
// board's view): beside the executable and named after it.
struct ProgramFileLocation {
    QString executableFolder;
    QString executableName;  // without extension
    // The user's configuration folder, used only when there is no file
    // beside the executable and that folder cannot be written.
    QString configFolder;
};

// The executable's folder and name with `extension` (".in4", ".voice.ini"); a
// file (or anything else) of that name beside the executable is always the
// one; else the configuration folder when the executable's folder cannot be
// written (an installed program). Empty when no valid name can be made.
QString programFilePath(const ProgramFileLocation& where, const QString& extension);

// The configuration folder the program uses by default: ~/.config/386/.
QString defaultConfigFolder(const QString& executableName);
