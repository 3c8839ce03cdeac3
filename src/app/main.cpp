#include <QApplication>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/InstallLayout.h"
#include "app/Program.h"
#include "platform/widgets/QtTranslations.h"

int main(int argc, char** argv) {
    // Read before the application exists: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments, Program::versionLine());
    if (line.outcome == CommandLine::Outcome::Exit) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        return line.exitCode;
    }

    QApplication app(argc, argv);
    QtTranslations::installJapanese(app);
    InstallLayout::enterDemoFolderIfNoFareData(QCoreApplication::applicationDirPath());
    // The program ends only through the control panel's quit.
    app.setQuitOnLastWindowClosed(false);
    Program program;
    program.start(line.options);
    return app.exec();
}
