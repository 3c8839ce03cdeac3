#include <QApplication>

#include "app/Program.h"
#include "platform/widgets/QtTranslations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtTranslations::installJapanese(app);
    // The program ends only through the control panel's quit.
    app.setQuitOnLastWindowClosed(false);
    Program program;
    program.start();
    return app.exec();
}
