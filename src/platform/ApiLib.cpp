/*
 * Measures and cuts text by its encoded bytes: with two-byte characters, start 3 and count 2 give
 * the second character.
 */
#include "platform/ApiLib.h"

#include "platform/Cp932.h"

namespace ApiLib {

int LenB_ASCII(const QString& text) { return static_cast<int>(Cp932::encode(text).size()); }

QString MidB_ASCII(const QString& text, int start, int count) {
    const QByteArray bytes = Cp932::encode(text);
    if (start < 1 || count <= 0 || start > bytes.size()) return QString();
    return Cp932::decode(bytes.mid(start - 1, count));
}

}  // namespace ApiLib
