/*
 * Checks the conversion between Unicode text and code page 932 bytes, in both directions and with
 * the choices Windows makes. Tables of byte strings and texts go through decode and encode and are
 * compared whole. Input that has no counterpart does not stop the conversion: encoding puts one
 * question mark for each such character, decoding one replacement character for each bad byte. The
 * last test measures and cuts text by its encoded bytes instead of by characters.
 */
#include <gtest/gtest.h>

#include "platform/Cp932.h"

namespace {

TEST(Cp932, WindowsMappingsBothWays) {
    struct Case {
        QByteArray bytes;
        char16_t unicode;
    } cases[] = {
        {QByteArray("\x81\x60", 2), u'～'},  // U+FF5E, not the wave dash
        {QByteArray("\x81\x7c", 2), u'－'},  // U+FF0D, not the minus sign
        {QByteArray("\x81\x5b", 2), u'ー'}, {QByteArray("\xb1", 1), u'ｱ'},
        {QByteArray("A", 1), u'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932::decode(c.bytes), QString(QChar(c.unicode))) << c.bytes.toHex().data();
        EXPECT_EQ(Cp932::encode(QString(QChar(c.unicode))), c.bytes) << c.bytes.toHex().data();
    }
    // The NEC-selected IBM extension decodes to U+4E28; encoding takes the IBM
    // form, as Windows does, and that form decodes back to the same character.
    EXPECT_EQ(Cp932::decode(QByteArray("\xed\x4c", 2)), QString(QChar(0x4E28)));
    EXPECT_EQ(Cp932::decode(Cp932::encode(QString(QChar(0x4E28)))), QString(QChar(0x4E28)));
}

TEST(Cp932, LinuxLookAlikesAreWrittenAsWindowsWritesThem) {
    // 〜 as Linux input methods type it, and the other JIS-table code points.
    const std::pair<char16_t, QByteArray> cases[] = {
        {u'\u301C', QByteArray("\x81\x60", 2)}, {u'\u2212', QByteArray("\x81\x7c", 2)},
        {u'\u2016', QByteArray("\x81\x61", 2)}, {u'\u2014', QByteArray("\x81\x5c", 2)},
        {u'\u00A2', QByteArray("\x81\x91", 2)}, {u'\u00A3', QByteArray("\x81\x92", 2)},
        {u'\u00AC', QByteArray("\x81\xca", 2)},
    };
    for (const auto& [c, bytes] : cases) {
        EXPECT_EQ(Cp932::encode(QString(QChar(c))), bytes) << int(c);
        EXPECT_TRUE(Cp932::canEncode(QString(QChar(c)))) << int(c);
    }
    // Inside a longer text, too, the wave dash must give the same bytes as the full-width tilde,
    // so two spellings of one name encode alike.
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("桜ヶ丘\u301C駅")),
              Cp932::encode(QStringLiteral("桜ヶ丘～駅")));
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarks) {
    // The emoji takes two UTF-16 units but is one character, so it gives one question mark and the
    // result has five bytes, not six.
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("a€b😀c")), QByteArray("a?b?c"));
    EXPECT_EQ(Cp932::encode(QStringLiteral("한글")), QByteArray("??"));
    EXPECT_FALSE(Cp932::canEncode(QString::fromUtf8("€")));
    EXPECT_TRUE(Cp932::canEncode(QStringLiteral("東京～駅")));
}

// Decoding resumes at the byte right after a bad one, so a lead byte without a valid trail does
// not swallow its neighbour: 0x82 0x20 gives a replacement character and then a real space.
TEST(Cp932, EveryInvalidOrCutByteDecodesToOneReplacementCharacter) {
    const QString bad(QChar::ReplacementCharacter);
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("\x82\xff", 2), bad + bad},            // lead, then no trail
        {QByteArray("\xfd\xfe\xff", 3), bad + bad + bad},  // never valid
        {QByteArray("A\x82", 2), "A" + bad},               // lead cut off at the end
        {QByteArray("\x82", 1), bad},
        {QByteArray("\x82"
                    "\x20",
                    2),
         bad + " "},  // lead before a byte it cannot pair
        {QByteArray("\x82"
                    "A",
                    2),
         bad + bad},                             // unassigned double-byte code
        {QByteArray("\x85\x40", 2), bad + bad},  // unassigned double-byte code
        {QByteArray("\x1a\x82\xa0\x1a", 4), "\x1a" + QStringLiteral("あ") + "\x1a"},
        {QByteArray("\x82\xa0\xff\x93\x8c", 5), QStringLiteral("あ") + bad + "東"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp932::decode(c.bytes), c.text) << c.bytes.toHex().data();
    // A long name with one bad byte keeps its length in characters.
    QByteArray longName = QByteArray("\x82\xa0").repeated(30000);
    // Offset 1000 is even, so this overwrites the lead byte of the 501st pair. Its trail 0xA0 is
    // then left without a lead and is bad as well, which makes two replacement characters in place
    // of one character: 30000 - 1 + 2 = 30001. The pairs after it must still be read in step.
    longName[1000] = '\xff';
    const QString decoded = Cp932::decode(longName);
    EXPECT_EQ(decoded.count(bad), 2);
    EXPECT_EQ(decoded.size(), 30000 - 1 + 2);
}

TEST(Cp932, ControlCodesMapToThemselves) {
    for (const char b : {'\x1a', '\x1c', '\x7f', '\x01', '\x1f'}) {
        const QByteArray bytes(1, b);
        EXPECT_EQ(Cp932::decode(bytes), QString(QChar(b))) << int(b);
        EXPECT_EQ(Cp932::encode(QString(QChar(b))), bytes) << int(b);
    }
    EXPECT_EQ(Cp932::encode(QString::fromUtf8("\x1a東\x7f€")), QByteArray("\x1a\x93\x8c\x7f?"));
}

TEST(Cp932, LoneSurrogateBecomesOneQuestionMarkAlone) {
    // As a whole this is a valid surrogate pair; left(1) below keeps just its high half, a text
    // cut in the middle of a character.
    const QString pair = QString::fromUtf8("😀");
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(QChar(0xD800)) + "A", "?A"},
        {"A" + QString(QChar(0xDC00)) + "B", "A?B"},
        {QString(QChar(0xD800)) + QChar(0xD800) + "A", "??A"},
        {pair + "A", "?A"},
        {QString(QChar(0xD800)), "?"},
        {"A" + pair.left(1), "A?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp932::encode(c.text), c.bytes) << c.bytes.data();
}

TEST(Cp932Bytes, ByteLengthAndRange) {
    // Byte positions count from 1: A is byte 1, あ bytes 2 and 3, 東 bytes 4 and 5, ｱ byte 6. So
    // start 2 with count 4 covers あ東. A count that runs past the end is clipped, while a start of
    // 0 or beyond the last byte gives an empty text.
    const QString text = QStringLiteral("Aあ東ｱ");  // 1 + 2 + 2 + 1 bytes
    EXPECT_EQ(Cp932::byteLength(text), 6);
    EXPECT_EQ(Cp932::byteLength(QString()), 0);
    struct Case {
        int start, count;
        QString expected;
    } cases[] = {
        {1, 1, "A"}, {2, 2, "あ"}, {2, 4, "あ東"}, {6, 1, "ｱ"}, {6, 10, "ｱ"},
        {7, 2, ""},  {100, 2, ""}, {0, 2, ""},     {1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932::midBytes(text, c.start, c.count), c.expected) << c.start << "," << c.count;
}

}  // namespace
