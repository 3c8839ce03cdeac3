#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "settings/SettingsBlock.h"

// The settings file's byte layout: 73 fields in a fixed order, little-endian,
// no gaps, texts as a 16-bit byte count and their code page 932 bytes.
namespace settings::codec {

// The file of a block whose 17 texts are all empty.
inline constexpr qsizetype kSizeWithEmptyTexts = 598;
// Fields 62 to 73 hold no text: the file's last bytes.
inline constexpr qsizetype kTailSize = 460;
inline constexpr int kFieldCount = 73;
inline constexpr int kTextCount = 17;
// No file the layout describes is longer: every text at its longest.
inline constexpr qsizetype kMaxSize = kSizeWithEmptyTexts + kTextCount * 0xFFFF;

QByteArray encode(const SettingsBlock& block);

struct Decoded {
    SettingsBlock block;
    // Fields of the table read whole, from field 1 on; a short file stops early.
    int wholeFields = 0;
};

// Never fails: fields beyond the end of a short file read as zero and empty
// texts; a text cut short keeps the bytes that are there. The cell count is
// read and ignored.
Decoded decode(QByteArrayView bytes);

// Field `field` (1 to 73) of `from` put in place of that field of `to`, as
// the file holds it: the layout is the one place that knows the fields.
void copyField(SettingsBlock& to, const SettingsBlock& from, int field);
// True when the two blocks' files hold the same bytes for the field.
bool sameField(const SettingsBlock& a, const SettingsBlock& b, int field);

// The code page 932 form of a settings text: characters without a form are
// written as the rest of the program writes them; a text longer than a 16-bit
// count can hold is cut at the last whole character that fits.
QByteArray textBytes(const QString& text);

}  // namespace settings::codec
