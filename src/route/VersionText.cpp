#include "route/VersionText.h"

QString versionText(const QString& modelName, const ProgramVersion& version, int year) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("型番：") + modelName + crlf + QStringLiteral("バージョン：") +
           QString::number(version.major) + u'.' + QString::number(version.minor) + u'.' +
           QString::number(version.patch) + crlf + crlf +
           QStringLiteral("ミルネア　ワンマンバス運賃表示器シミュレーター") + crlf +
           QStringLiteral("Copyright (C) ミルネア開発チーム ") +
           QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + crlf;
}
