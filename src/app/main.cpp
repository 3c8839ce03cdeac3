/*
 * Reads the command line and takes one of four ways: print and exit, speak, render a ride to a
 * file, or run the program with its windows. Each way has its own needs for an application object,
 * so none is created until the way is known.
 */
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/InstallLayout.h"
#include "app/Program.h"
#include "app/RideRender.h"
#include "app/SpeechCommand.h"
#include "platform/widgets/QtTranslations.h"

int main(int argc, char** argv) {
    // Read before the application exists: --help and --version need no display.
    QStringList arguments;
    // Copied before an application object exists, because Qt takes the options it knows out of
    // argv.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments, Program::versionLine());
    if (line.outcome == CommandLine::Outcome::Exit) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        return line.exitCode;
    }

    if (line.outcome == CommandLine::Outcome::Speech) {
        // No window: a core application, and no display is needed.
        QCoreApplication app(argc, argv);
        QString out, err;
        // applicationDirPath needs the application object above. completeBaseName drops only the
        // last suffix, so "a.b.exe" gives "a.b".
        const int status = SpeechCommand::run(
            line.speech,
            {QCoreApplication::applicationDirPath(),
             QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()},
            out, err);
        std::fputs(out.toLocal8Bit().constData(), stdout);
        std::fputs(err.toLocal8Bit().constData(), stderr);
        return status;
    }

    // Must come before the QApplication below: Qt fixes its platform when the application is
    // constructed, and rendering uses the offscreen one.
    if (!line.options.renderPath.isEmpty()) return RideRender::run(argc, argv, line.options);

    QApplication app(argc, argv);
    QtTranslations::installJapanese(app);
    InstallLayout::enterDemoFolderIfNoFareData(QCoreApplication::applicationDirPath());
    // The program ends only through the control panel's quit.
    app.setQuitOnLastWindowClosed(false);
    // Declared after app, so it is destroyed first, while the application its windows depend on
    // still exists.
    Program program;
    // When start returns false the event loop is never entered and the exit status is 0.
    if (!program.start(line.options)) return 0;
    return app.exec();
}
