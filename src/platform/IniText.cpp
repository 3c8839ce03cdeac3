#include "platform/IniText.h"

namespace IniText {

QByteArray section(const QString& name, const Entries& entries) {
    QByteArray text = '[' + name.toLatin1() + "]\n";
    for (const auto& [key, value] : entries) text += key.toLatin1() + '=' + value.toUtf8() + '\n';
    return text;
}

QString text(const QString& value) {
    // A leading "@" would read as a typed value; the reader takes "@@" as "@".
    QString out = value.startsWith(u'@') ? QStringLiteral("\"@") : QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                // Other control characters have no safe escape: a space.
                out += c.unicode() < 0x20 ? QChar(u' ') : c;
        }
    }
    return out + u'"';
}

}  // namespace IniText
