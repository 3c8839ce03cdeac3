/*
 * Spells a kana reading in romaji by looking up one syllable at a time and joining it with its
 * neighbours. Katakana is first shifted to hiragana, so the table and the rules for small kana and
 * long vowels need only one script. The syllables are collected as separate parts, because ん can
 * be given its apostrophe only once the next syllable is known, and capitals are set last on the
 * joined text.
 */
#include "ui/displays/Romaji.h"

#include <QHash>

namespace Romaji {

namespace {

constexpr char16_t kKatakanaFirst = u'ァ', kKatakanaLast = u'ヶ';
// Both blocks run in the same order 0x60 apart over this range: カ U+30AB becomes か U+304B. ー lies
// beyond ヶ and is not shifted.
constexpr char16_t kHiraganaOffset = u'ァ' - u'ぁ';

bool isHiragana(QChar c) { return c >= u'ぁ' && c <= u'ゖ'; }
bool isKatakana(QChar c) { return c >= kKatakanaFirst && c <= kKatakanaLast; }

const QHash<QChar, QString>& syllables() {
    static const QHash<QChar, QString> table = [] {
        QHash<QChar, QString> t;
        // Pairs kana and romaji by position, so both must keep the same order and length. っ and
        // small ゃゅょ have no entry; fromKana treats them as changes to a neighbouring syllable.
        const auto row = [&t](const char16_t* kana, std::initializer_list<const char*> romaji) {
            int i = 0;
            for (const char* r : romaji) t.insert(QChar(kana[i++]), QString::fromLatin1(r));
        };
        row(u"あいうえお", {"a", "i", "u", "e", "o"});
        row(u"かきくけこ", {"ka", "ki", "ku", "ke", "ko"});
        row(u"さしすせそ", {"sa", "shi", "su", "se", "so"});
        row(u"たちつてと", {"ta", "chi", "tsu", "te", "to"});
        row(u"なにぬねの", {"na", "ni", "nu", "ne", "no"});
        row(u"はひふへほ", {"ha", "hi", "fu", "he", "ho"});
        row(u"まみむめも", {"ma", "mi", "mu", "me", "mo"});
        row(u"やゆよ", {"ya", "yu", "yo"});
        row(u"らりるれろ", {"ra", "ri", "ru", "re", "ro"});
        row(u"わゐゑをん", {"wa", "i", "e", "o", "n"});
        row(u"がぎぐげご", {"ga", "gi", "gu", "ge", "go"});
        row(u"ざじずぜぞ", {"za", "ji", "zu", "ze", "zo"});
        row(u"だぢづでど", {"da", "ji", "zu", "de", "do"});
        row(u"ばびぶべぼ", {"ba", "bi", "bu", "be", "bo"});
        row(u"ぱぴぷぺぽ", {"pa", "pi", "pu", "pe", "po"});
        row(u"ぁぃぅぇぉゔゎゕゖ", {"a", "i", "u", "e", "o", "vu", "wa", "ka", "ke"});
        return t;
    }();
    return table;
}

bool isSmallY(QChar c) { return c == u'ゃ' || c == u'ゅ' || c == u'ょ'; }
bool isSmallVowel(QChar c) {
    return c == u'ぁ' || c == u'ぃ' || c == u'ぅ' || c == u'ぇ' || c == u'ぉ';
}
bool isVowel(QChar c) { return QStringLiteral("aiueo").contains(c); }

// The consonant part a small vowel joins: ふ+ぁ fa, て+ぃ ti, う+ぃ wi, い+ぇ ye.
QString consonantOf(const QString& syllable) {
    if (syllable == u"u") return QStringLiteral("w");
    if (syllable == u"i") return QStringLiteral("y");
    return syllable.left(syllable.size() - 1);
}

// ゃゅょ after an i-syllable: きゃ kya, しゃ sha, ちゃ cha, じゃ ja.
QString withSmallY(const QString& syllable, QChar small) {
    const QString vowel = small == u'ゃ'   ? QStringLiteral("a")
                          : small == u'ゅ' ? QStringLiteral("u")
                                           : QStringLiteral("o");
    const QString stem = syllable.left(syllable.size() - 1);
    if (stem == u"sh" || stem == u"ch" || stem == u"j") return stem + vowel;
    return stem + u'y' + vowel;
}

QChar halfWidth(QChar c) {
    // The full-width forms lie 0xFEE0 above ASCII: Ａ, U+FF21, becomes A, 0x41.
    if (c >= QChar(0xFF01) && c <= QChar(0xFF5E)) return QChar(c.unicode() - 0xFEE0);
    if (c == u'・' || c == u'　') return u' ';
    return c;
}

}  // namespace

QString toHiragana(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (isKatakana(c)) c = QChar(c.unicode() - kHiraganaOffset);
    return out;
}

bool isKana(const QString& text) {
    bool any = false;
    for (const QChar c : text) {
        if (isHiragana(c) || isKatakana(c)) {
            any = true;
            continue;
        }
        if (c != u'ー' && c != u'・' && c != u' ' && c != u'　') return false;
    }
    // Empty text, or ー and spaces alone, is no reading.
    return any;
}

QString fromKana(const QString& kana) {
    const QString text = toHiragana(kana);
    // Syllable by syllable, so that long vowels and ん see their neighbours.
    QStringList parts;
    bool doubleNext = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'っ') {
            doubleNext = true;
            continue;
        }
        if (c == u'ー') continue;
        const auto found = syllables().constFind(c);
        if (found == syllables().constEnd()) {
            parts << QString(halfWidth(c));
            doubleNext = false;
            continue;
        }
        QString s = *found;
        // The length test keeps a bare い out, which has no consonant to join. ++i takes the small
        // kana along so that it is not read again.
        if (i + 1 < text.size() && isSmallY(text[i + 1]) && s.endsWith(u'i') && s.size() > 1) {
            s = withSmallY(s, text[++i]);
        } else if (i + 1 < text.size() && isSmallVowel(text[i + 1]) && !isSmallVowel(c)) {
            s = consonantOf(s) + *syllables().constFind(text[++i]);
        }
        // A long vowel is written once: おお, おう, うう; the particle の
        // before a word in う (山の上) is no long vowel.
        if (!parts.isEmpty() && !doubleNext && (c == u'う' || c == u'お') &&
            !(i > 0 && text[i - 1] == u'の')) {
            // とうきょう: う after to is skipped, きょ gives kyo, the last う is skipped, so tokyo is left.
            // A space is a part of its own and keeps the words on either side apart.
            const QString& before = parts.last();
            if (before.endsWith(u'o') || (c == u'う' && before.endsWith(u'u'))) continue;
        }
        if (doubleNext) {
            // っか gives kka and っち gives tchi; a っ with nothing after it writes nothing.
            s.prepend(s.startsWith(QLatin1String("ch")) ? QChar(u't') : s[0]);
            doubleNext = false;
        }
        parts << s;
    }
    QString out;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        out += parts[k];
        // Comparing whole parts tells ん from な: けんいち becomes ken'ichi, かない stays kanai.
        if (parts[k] == u"n" && k + 1 < parts.size() && !parts[k + 1].isEmpty() &&
            (isVowel(parts[k + 1][0]) || parts[k + 1][0] == u'y'))
            out += u'\'';
    }
    // Each word capitalised.
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        // Digits before a word leave start set, so 1ばん gives 1Ban; an apostrophe inside a word
        // does not set it.
        start = c.isSpace() || c == u'(' || c == u'-' || c == u'/' || (start && !c.isLetter());
    }
    return out.simplified();
}

}  // namespace Romaji
