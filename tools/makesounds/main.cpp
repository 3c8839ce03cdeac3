// makesounds <folder>: writes the demo route's sounds (key click, route-setting
// chime, stepping chime, a short MIDI tune) into the folder, creating it.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "sound/DemoSounds.h"
#include "sound/SoundFileWriter.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: makesounds <folder>\n");
        return 2;
    }
    const QString folder = args.at(1);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "makesounds: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    for (const DemoSounds::File& f : DemoSounds::files()) {
        const QString path = QDir(folder).filePath(f.name);
        if (!SoundFileWriter::writeFile(path, f.bytes)) {
            std::fprintf(stderr, "makesounds: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
