#pragma once

#include <QString>

// Kana to romaji in the Hepburn style that stop signs use: no macrons (long
// vowels written once: とうきょう → Tokyo, ー dropped), ん before a vowel or y
// written n', っ doubling the next consonant (tch before ch), each word
// capitalised. Katakana reads as hiragana; other characters stay (full-width
// letters and digits become half-width, ・ a space). A reading has no word
// boundaries, so o + u across two words reads as one long vowel (except
// after の: やまのうえ is Yamanoue); the route's English names mend such stops.
namespace Romaji {

QString fromKana(const QString& kana);

// Katakana turned into hiragana; everything else as it is.
QString toHiragana(const QString& text);

// Whether the text is a reading: kana (either script), ー, ・ and spaces only,
// with at least one kana.
bool isKana(const QString& text);

}  // namespace Romaji
