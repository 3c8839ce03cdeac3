#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 (Windows Shift_JIS), the encoding of every text the program
// exchanges with files. Qt's ICU backend knows the Windows mappings
// (0x8160 <-> U+FF5E and the like) that plain Shift_JIS tables lack.
namespace Cp932 {

// A character code page 932 cannot hold becomes "?".
QByteArray encode(const QString& text);
// Invalid byte sequences decode to U+FFFD.
QString decode(const QByteArray& bytes);
// True when every character of the text has a code page 932 form.
bool canEncode(const QString& text);

}  // namespace Cp932
