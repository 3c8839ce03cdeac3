#pragma once

#include <QString>

// Text as the speech synthesiser is given it.
namespace SpeechText {

// Width variants folded (full-width digits and letters, half-width kana), and
// Japanese punctuation turned into the clause marks the synthesiser pauses at,
// so that every clause of a line is spoken. Control characters, NULs and
// undecodable bytes are dropped.
QString normalise(const QString& text);

// The longest line spoken: a longer one (a file of one huge line) is cut
// there, so that the reading and the synthesis stay small.
inline constexpr qsizetype kMaxCharacters = 2000;

// The text up to kMaxCharacters, with a warning on standard error when it was cut.
QString cutForSpeech(const QString& text);

}  // namespace SpeechText
