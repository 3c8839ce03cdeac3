#pragma once

#include <QString>

typedef struct mecab_t mecab_t;
struct MeCabFunctions;

// The reading of Japanese text in katakana, from MeCab with the IPA
// dictionary, so that kanji are spoken as the words they are. Words the
// dictionary does not know, numbers and kana stay as written. Not thread-safe:
// one reader per thread.
class KanaReader {
  public:
    KanaReader();
    ~KanaReader();
    KanaReader(const KanaReader&) = delete;
    KanaReader& operator=(const KanaReader&) = delete;

    // False when MeCab or its dictionary could not be loaded; reading() then
    // gives the text back as it is.
    bool isLoaded() const { return tagger_ != nullptr; }

    // The pronunciation of the text (the pronunciation field, so は as a
    // particle reads ワ and long vowels are written ー).
    QString reading(const QString& text) const;

  private:
    const MeCabFunctions* mecab_;  // the library's functions, opened with the first reader
    mecab_t* tagger_ = nullptr;
};
