/*
 * Checks the romaji made from kana readings, the test for kana-only text and the change of
 * katakana into hiragana. The conversion runs through a table of kana and expected romaji, and a
 * failing row names its kana while the rest still run.
 */
#include <gtest/gtest.h>

#include "ui/displays/Romaji.h"

namespace {

struct Case {
    const char16_t* kana;
    const char* romaji;
};

TEST(Romaji, HepburnAsStopSignsWriteIt) {
    // A capital starts each word, also after a bracket, a digit or ・, which itself becomes a
    // space.
    const Case cases[] = {
        {u"しやくしょまえ", "Shiyakushomae"},
        {u"ちゅうおうどおり", "Chuodori"},  // long vowels written once
        {u"とうきょう", "Tokyo"},
        {u"やまのうえしゃこ", "Yamanoueshako"},  // の then a word
        {u"おおさか", "Osaka"},
        {u"ゆうびんきょく", "Yubinkyoku"},
        {u"しんおおくぼ", "Shin'okubo"},  // ん before a vowel
        {u"きんようび", "Kin'yobi"},      // ん before y
        {u"しんばし", "Shinbashi"},
        {u"さっぽろ", "Sapporo"},  // っ doubles
        {u"まっちゃ", "Matcha"},   // tch before ch
        {u"じゃ じゅ じょ", "Ja Ju Jo"},
        {u"ちゃ しゅ ひょ りゃ", "Cha Shu Hyo Rya"},
        {u"ふじ つる づ ぢ", "Fuji Tsuru Zu Ji"},
        {u"ふぁみりー", "Famiri"},  // small vowels, ー dropped
        {u"てぃー うぃ ゔぁ", "Ti Wi Va"},
        {u"センター", "Senta"},  // katakana reads as hiragana
        {u"ニュータウン", "Nyutaun"},
        {u"けんりつびょういん（しょうめんぐち）", "Kenritsubyoin(Shomenguchi)"},
        {u"ジェイアール・ひがしぐち", "Jeiaru Higashiguchi"},
        {u"２ちょうめ", "2Chome"},
        {u"めいじ えいが", "Meiji Eiga"},  // ei stays
        {u"", ""},
    };
    for (const Case& c : cases) {
        const QString kana = QString::fromUtf16(c.kana);
        EXPECT_EQ(Romaji::fromKana(kana), QString::fromLatin1(c.romaji)) << kana.toStdString();
    }
}

TEST(Romaji, KanaOnlyTextsAreReadings) {
    EXPECT_TRUE(Romaji::isKana(QStringLiteral("しやくしょまえ")));
    EXPECT_TRUE(Romaji::isKana(QStringLiteral("センター・まえ")));
    EXPECT_FALSE(Romaji::isKana(QStringLiteral("市役所前")));
    EXPECT_FALSE(Romaji::isKana(QStringLiteral("しやくしょ前")));
    EXPECT_FALSE(Romaji::isKana(QStringLiteral("JR")));
    // ー counts within a kana text, as in センター above, but does not make one alone.
    EXPECT_FALSE(Romaji::isKana(QStringLiteral("ー")));
    // Kanji and ー pass through unchanged here, whereas fromKana drops ー.
    EXPECT_EQ(Romaji::toHiragana(QStringLiteral("ヴァセンター前")),
              QStringLiteral("ゔぁせんたー前"));
}

}  // namespace
