#pragma once

#include <QByteArray>
#include <QString>

#include "widgets/strip/GlyphSource.h"

// How one character of a stop name is printed on the strip: vertical writing
// turns brackets, arrows and dashes, moves the small full stop and comma to
// the upper right, and draws the long-vowel mark as a vertical bar.
struct GlyphPlan {
    QString printed;          // the text actually printed
    QByteArray printedCp932;  // its code page 932 form
    int x = 0, y = 0;         // print position on the glyph surface
    bool transposed = false;  // dots mirrored about the main diagonal
    GlyphFace face = GlyphFace::Gothic;
};

namespace GlyphRules {

// The face that a font mode (0 to 4; any other value acts as 0) picks for a
// character with the given signed 16-bit code page 932 code.
GlyphFace faceFor(int fontMode, int signedCp932Code);

// The plan for one piece of text (normally one character).
GlyphPlan plan(const QString& piece, int fontMode);

}  // namespace GlyphRules
