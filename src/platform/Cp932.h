#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 (Windows Shift_JIS), the encoding of every text the program
// exchanges with files. Qt's ICU backend knows the Windows mappings
// (0x8160 <-> U+FF5E and the like) that plain Shift_JIS tables lack.
namespace Cp932 {

// A character code page 932 cannot hold becomes "?", as does a lone surrogate.
QByteArray encode(const QString& text);
// Every byte that is not part of a valid character (a stray trail byte, an
// unassigned code, a lead byte cut off at the end) decodes to one U+FFFD; no
// valid CP932 text holds U+FFFD.
QString decode(const QByteArray& bytes);
// True when every character of the text has a code page 932 form.
bool canEncode(const QString& text);

// The text's length in bytes of its code page 932 form.
int byteLength(const QString& text);
// count bytes of the code page 932 form from the 1-based byte start; empty
// past the end. A range that cuts a double-byte character decodes the cut
// byte as the replacement character.
QString midBytes(const QString& text, int start, int count);

}  // namespace Cp932
