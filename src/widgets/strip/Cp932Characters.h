#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// Character-level views of a text in code page 932: the strip prints one
// character per cell and picks faces by a character's code.
namespace Cp932Characters {

// The text's code page 932 form cut into whole characters (one or two bytes
// each). A character the code page cannot hold is "?".
QList<QByteArray> split(const QString& text);

// Where the strip's cells begin in a code page 932 byte string: a two-byte
// (full-width) character has a cell of its own, two neighbouring single-byte
// (half-width) characters share one, and a single-byte character without a
// single-byte neighbour to pair with stands alone. One entry per cell, plus
// the string's length at the end.
std::vector<uint32_t> cellStarts(const QByteArray& bytes);

// True for a byte that starts a two-byte character.
bool isLeadByte(unsigned char byte);

// The code of the first character of a code page 932 byte string as a signed
// 16-bit value: lead * 256 + trail - 65536 for a two-byte character, the byte
// value for a single byte, 0 for an empty string.
int signedCode(const QByteArray& bytes);

// The JIS X 0208 code (row and cell each 0x21..0x7E) of a two-byte code page
// 932 character, or 0 when it lies outside JIS X 0208 (vendor rows, user area).
uint16_t jisX0208Code(unsigned char lead, unsigned char trail);

}  // namespace Cp932Characters
