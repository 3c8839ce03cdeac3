#pragma once

#include <QString>

// Byte-wise text operations. Byte counts are of the code page 932 form of the text.
namespace ApiLib {

int LenB_ASCII(const QString& text);
// 1-based byte start; empty past the end. A range that cuts a double-byte
// character decodes the cut byte as the replacement character.
QString MidB_ASCII(const QString& text, int start, int count);

}  // namespace ApiLib
