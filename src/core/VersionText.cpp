/*
 * Builds the version box text from the model name, version numbers and year, and closes it with
 * the voice credits.
 */
#include "core/VersionText.h"

QString versionText(const QString& modelName, const ProgramVersion& version, int year) {
    const QString crlf = QStringLiteral("\r\n");
    // The year is padded to four digits, so 987 reads 0987. join() puts CR LF only between
    // credits, hence the extra one after the last.
    return QStringLiteral("型番：") + modelName + crlf + QStringLiteral("バージョン：") +
           QString::number(version.major) + u'.' + QString::number(version.minor) + u'.' +
           QString::number(version.patch) + crlf + crlf +
           QStringLiteral("ミルネア　ワンマンバス運賃表示器シミュレーター") + crlf +
           QStringLiteral("Copyright (C) ミルネア開発チーム ") +
           QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + crlf + crlf +
           voiceCredits().join(crlf) + crlf;
}

// Entries carry no line ends, which leaves the separator to the caller.
QStringList voiceCredits() {
    // The HTS voices are CC BY 3.0: their attribution goes wherever the program credits itself.
    return {QStringLiteral("音声：HTS Voice \"Mei\" (c) 2009-2013 Nagoya Institute of Technology,"),
            QStringLiteral("HTS Voice \"NIT ATR503 M001\" (c) 2003-2012 Nagoya Institute of "
                           "Technology,"),
            QStringLiteral("CC BY 3.0 (https://creativecommons.org/licenses/by/3.0/)")};
}
