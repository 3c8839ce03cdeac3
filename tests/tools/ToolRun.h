#pragma once

#include <QProcess>
#include <QStringList>

// hy3tool run as a user runs it: exit status (-1 when it crashed) and its output.
struct ToolRun {
    int status;
    QByteArray out, err;
};

// In English unless `locale` names another one (LANG=ja_JP.UTF-8 speaks Japanese).
// Standard output goes to `outFile` when one is named.
inline ToolRun hy3tool(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8"),
                       const QString& outFile = {}) {
    QProcess p;
    if (!outFile.isEmpty()) p.setStandardOutputFile(outFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), locale);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MILNEA_BINARY_DIR "/hy3tool"), args);
    p.waitForFinished(10000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
