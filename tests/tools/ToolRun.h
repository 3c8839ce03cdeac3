#pragma once

#include <QProcess>
#include <QStringList>

// hy3tool run as a user runs it: exit status (-1 when it crashed) and its output.
struct ToolRun {
    int status;
    QByteArray out, err;
};

inline ToolRun hy3tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MILNEA_BINARY_DIR "/hy3tool"), args);
    p.waitForFinished(10000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
