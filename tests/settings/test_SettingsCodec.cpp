/*
 * Checks the settings file's byte layout in both directions. Sample rows from a table are written
 * to bytes by the table's own writer and also turned into a SettingsBlock here, so encode and
 * decode are each compared with a result the codec did not produce. Further tests fix sizes and
 * offsets, cut the file at every byte, give text counts at their limit, and check how text becomes
 * code page 932 bytes. decode also reports how many numbered fields it read whole, 73 for a full
 * file.
 */
#include <gtest/gtest.h>

#include "settings/SettingsCodec.h"
#include "support/SettingsTable.h"

namespace {
using namespace settings;
namespace table = settings_table;

// The sample rows as the block the program holds.
SettingsBlock sampleBlock() {
    SettingsBlock b;
    const auto rows = table::sampleRows();
    // Fields 71 and 73 appear in many rows, so these count the rows met so far; the result depends
    // on the rows being in file order.
    int colour = 0, cellField = 0;
    for (const table::Row& r : rows) {
        if (r.field <= 61) {
            // A text row keeps its text and gets the number 0, as decode gives it back; otherwise
            // the comparison of whole blocks would fail.
            b.field(r.field) = {r.type == table::Type::Text ? 0 : int32_t(r.number), r.text};
            continue;
        }
        const auto n = static_cast<int32_t>(r.number);
        switch (r.field) {
            case 62:
                b.panel.backPanel = int16_t(n);
                break;
            case 63:
                b.panel.scrollSpeed = n;
                break;
            case 64:
                b.panel.scrollPause = n;
                break;
            case 65:
                b.panel.lateNight = int16_t(n);
                break;
            case 66:
                b.panel.preview = int16_t(n);
                break;
            case 67:
                b.panel.left = n;
                break;
            case 68:
                b.panel.top = n;
                break;
            case 69:
                b.boardPosition.left = n;
                break;
            case 70:
                b.boardPosition.top = n;
                break;
            case 71:
                b.customColours[size_t(colour++)] = uint32_t(n);
                break;
            case 73: {
                // Three rows make one cell: shift, zeroMode, fillZero. The eighth row, cellField
                // 7, gives 7 / 3 = cell 2 and 7 % 3 = 1, its zeroMode.
                CellSetting& s = b.cellFormats[size_t(cellField / 3)];
                (cellField % 3 == 0   ? s.shift
                 : cellField % 3 == 1 ? s.zeroMode
                                      : s.fillZero) = int16_t(n);
                ++cellField;
                break;
            }
            // Field 72, the cell count, ends here: the block has no place for it, because the
            // number of cells is fixed.
            default:
                break;
        }
    }
    return b;
}

TEST(SettingsCodec, SizesAndPlacesOfTheLayout) {
    const QByteArray empty = codec::encode(SettingsBlock{});
    EXPECT_EQ(empty.size(), 598);
    SettingsBlock b;
    b.field(1).text = QStringLiteral("運賃表");  // three double-byte characters
    // Four different bytes show the order: the low byte comes first, so the file holds 04 03 02
    // 01. They start at offset 2 of the tail, after the 16-bit backPanel.
    b.panel.scrollSpeed = 0x01020304;
    b.panel.scrollPause = 0;
    const QByteArray file = codec::encode(b);
    // Three characters of two bytes each add 6 to the empty file's 598.
    EXPECT_EQ(file.size(), 604);
    // Fields 62 to 73 are the last 460 bytes: backPanel, then the speed slider.
    const QByteArray tail = file.right(460);
    EXPECT_EQ(tail.mid(2, 4), QByteArray("\x04\x03\x02\x01", 4));
    // The cell count, always 60, stands 362 bytes before the end.
    EXPECT_EQ(file.mid(file.size() - 362, 2), QByteArray("\x3c\x00", 2));
    // A text is stored as a 16-bit count of bytes, not characters, followed by the bytes: here 6,
    // then the three characters.
    EXPECT_EQ(file.left(8), QByteArray("\x06\x00", 2) + table::cp932("運賃表"));
}

TEST(SettingsCodec, BothDirectionsMatchAFileWrittenFromTheTable) {
    const QByteArray fromTable = table::write(table::sampleRows());
    const SettingsBlock sample = sampleBlock();
    EXPECT_EQ(codec::encode(sample), fromTable);
    const codec::Decoded read = codec::decode(fromTable);
    EXPECT_EQ(read.wholeFields, 73);
    EXPECT_TRUE(read.block == sample);
}

TEST(SettingsCodec, CellCountIsIgnoredAndAlwaysWrittenAsSixty) {
    auto rows = table::sampleRows();
    // A count of 7 must not shorten the read: all 60 cells still come back, and writing the block
    // again gives 60.
    table::rowOf(rows, 72).number = 7;
    const codec::Decoded read = codec::decode(table::write(rows));
    EXPECT_TRUE(read.block == sampleBlock());
    EXPECT_EQ(codec::encode(read.block), table::write(table::sampleRows()));
}

// Every cut of the file reads what is before it and zero or empty after it.
TEST(SettingsCodec, ShortFileReadsWhatItHoldsAndZeroBeyond) {
    std::vector<qsizetype> ends;
    const auto rows = table::sampleRows();
    // Also collects the offset at which each row ends, from which the loop below knows which rows
    // a cut leaves whole.
    const QByteArray whole = table::write(rows, &ends);
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const codec::Decoded d = codec::decode(QByteArrayView(whole).first(cut));
        // A row that ends exactly at the cut is whole, hence <= and not <.
        const auto rowsWhole =
            std::count_if(ends.begin(), ends.end(), [&](qsizetype e) { return e <= cut; });
        SCOPED_TRACE(cut);
        if (rowsWhole < 61) {
            // Options: every row before the cut as written, every row after it zero.
            for (int f = 1; f <= 61; ++f) {
                const table::Row& r = rows[size_t(f - 1)];
                // With 3 whole rows, fields 1 to 3 must match the table and 5 to 61 must be empty.
                // Field 4 is the one being cut; it may hold part of its value, so neither branch
                // checks it.
                if (f <= rowsWhole) {
                    EXPECT_EQ(d.block.field(f).text, r.text);
                    if (r.type != table::Type::Text) {
                        EXPECT_EQ(d.block.field(f).number, r.number);
                    }
                } else if (f > rowsWhole + 1) {
                    EXPECT_EQ(d.block.field(f), OptionField{});
                }
            }
            EXPECT_EQ(d.block.panel, PanelSettings{});
            EXPECT_EQ(d.wholeFields, rowsWhole);
        }
        // The last value takes two bytes. A cut at size - 2 or earlier leaves none of it, so it
        // must be 0; a cut at size - 1 leaves half of it and is not checked.
        if (cut <= whole.size() - 2) {
            EXPECT_EQ(d.block.cellFormats[59].fillZero, 0);
        }
    }
}

TEST(SettingsCodec, TextCutShortKeepsItsBytesAndCountsCanBeHuge) {
    // The count promises 65535 bytes but only 4 follow. Those are kept as text, yet the field does
    // not count as whole and the next one stays empty.
    QByteArray file("\xff\xff", 2);
    file += table::cp932("運賃");
    const codec::Decoded d = codec::decode(file);
    EXPECT_EQ(d.block.field(1).text, "運賃");
    EXPECT_EQ(d.wholeFields, 0);
    EXPECT_EQ(d.block.field(2), OptionField{});

    // A count as large as it can be, with all its bytes there.
    QByteArray big("\xff\xff", 2);
    big += QByteArray(0xFFFF, 'a');
    // Drops the sample's first count and text and keeps the rest, so field 2 reads correctly only
    // if decode steps over exactly 65535 bytes. A count read as signed would be -1 and fail here.
    big += table::write(table::sampleRows()).mid(2 + table::cp932("運賃データ").size());
    const codec::Decoded full = codec::decode(big);
    EXPECT_EQ(full.block.field(1).text.size(), 0xFFFF);
    EXPECT_EQ(full.block.field(2).text, "放送データ");
    EXPECT_EQ(full.wholeFields, 73);
}

TEST(SettingsCodec, TextsUseCodePage932WithTheLookAlikeRule) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ﾊﾞｽ", "\xca\xde\xbd"},
        {"〜", "\x81\x60"},  // wave dash as Windows writes it
        {"−", "\x81\x7c"},   // minus sign as its full-width look-alike
        {"é/😀", "?/?"},      // no form in the code page
    };
    for (const Case& c : cases)
        EXPECT_EQ(codec::textBytes(c.text), c.bytes) << c.text.toStdString();

    // A text longer than the count can hold ends at its last whole character.
    const QString longText = QString(32767, QChar(0x3042)) + QStringLiteral("ab");
    // 32767 characters of two bytes make 65534, so only the "a" still fits under 65535 and the "b"
    // is dropped.
    const QByteArray cut = codec::textBytes(longText);
    EXPECT_EQ(cut.size(), 65535);
    EXPECT_EQ(cut.right(3), QByteArray("\x82\xa0"
                                       "a"));
}

}  // namespace
