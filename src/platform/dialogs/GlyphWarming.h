#pragma once

#include <QStringList>

class QFont;

// Texts drawn once out of sight, so that the glyphs a dialog's first paint
// needs are already made: what it keeps is the glyphs alone, a few kilobytes.
namespace GlyphWarming {

void draw(const QFont& font, const QStringList& texts);

}  // namespace GlyphWarming
