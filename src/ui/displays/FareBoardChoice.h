#pragma once

#include <QString>

// Which fare board the board window shows: the 60-cell LED board (the
// default) or the LCD board. Kept in a small file of its own beside the
// settings file.
enum class FareBoardKind { Led, Lcd };

namespace FareBoardChoice {

// A missing or unreadable file, or an unknown word, gives the LED board.
FareBoardKind load(const QString& path);
// False when the file could not be written.
bool save(const QString& path, FareBoardKind kind);

}  // namespace FareBoardChoice
