/*
 * Builds the bytes of a settings file from a list of rows. A test takes the sample rows, changes
 * single ones through rowOf() and hands the list to write(), which packs them one after another.
 * Neither field numbers nor control names reach the output, so the order and type of the rows are
 * the whole format: a row moved, left out or given another type shifts the meaning of what
 * follows.
 */
#pragma once

// The settings file written row by row from its documented table, without the
// program's codec: what a file from another writer looks like.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QtEndian>
#include <vector>

namespace settings_table {

enum class Type { I16, I32, Text };

// Only type and one of number or text reach the file: I16 and I32 rows use number, Text rows use
// text, and the other is ignored.
struct Row {
    int field;            // table number; fields 71 and 73 take several rows
    const char* control;  // fields 1 to 61: the options control it belongs to
    Type type;
    qint64 number;
    QString text;
    Row(int f, const char* c, Type t, qint64 n = 0, QString s = {})
        : field(f), control(c), type(t), number(n), text(std::move(s)) {}
};

// Half-width kana take one byte and kanji two, so the encoded size differs from the character
// count: "夜.jpg" has 5 characters but 6 bytes.
inline QByteArray cp932(const QString& text) {
    QStringEncoder enc("windows-31j");
    return enc(text);
}

// Keeps the low 16 bits, low byte first: -1 becomes FF FF, and 1234 becomes D2 04.
inline void put16(QByteArray& out, qint64 v) {
    char b[2];
    qToLittleEndian(static_cast<quint16>(v), b);
    out.append(b, 2);
}

// Low byte first as well: 0x112233 becomes 33 22 11 00.
inline void put32(QByteArray& out, qint64 v) {
    char b[4];
    qToLittleEndian(static_cast<quint32>(v), b);
    out.append(b, 4);
}

// When given, ends receives the offset just after each row, so a test can cut the file at a row
// boundary or inside a row. For the sample rows it starts 12, 24, 26: two texts of 2 + 10 bytes,
// then a 2-byte number. Offsets are appended, so pass an empty vector.
inline QByteArray write(const std::vector<Row>& rows, std::vector<qsizetype>* ends = nullptr) {
    QByteArray out;
    for (const Row& r : rows) {
        switch (r.type) {
            case Type::I16:
                put16(out, r.number);
                break;
            case Type::I32:
                put32(out, r.number);
                break;
            case Type::Text: {
                const QByteArray bytes = cp932(r.text);
                // The length counts encoded bytes, not characters, and has 16 bits, so a text must
                // stay below 65536 bytes. An empty text is just two zero bytes.
                put16(out, bytes.size());
                out += bytes;
                break;
            }
        }
        if (ends) ends->push_back(out.size());
    }
    return out;
}

// Every field with a value other than its start value, all of them valid.
inline std::vector<Row> sampleRows() {
    using T = Type;
    // Must stay in field order, since write() keeps the order of the list. In the Option rows -1
    // marks the chosen button and 0 the others, while the Check rows use 1 for on.
    std::vector<Row> rows = {
        {1, "Text2(0)", T::Text, 0, "運賃データ"},
        {2, "Text2(1)", T::Text, 0, "放送データ"},
        {3, "Check1", T::I16, 0},
        {4, "Command5(0)", T::I32, 0x112233},
        {5, "Command5(1)", T::I32, 0x445566},
        {6, "Command5(2)", T::I32, 0x778899},
        {7, "Combo2", T::I16, 11},
        {8, "Check2", T::I16, 1},
        {9, "Option3(0)", T::I16, 0},
        {10, "Option3(1)", T::I16, -1},
        {11, "Option3(7)", T::I16, 0},
        {12, "Option3(6)", T::I16, -1},
        {13, "Option3(3)", T::I16, -1},
        {14, "Option3(2)", T::I16, 0},
        {15, "Option3(4)", T::I16, 0},  // a group with none chosen
        {16, "Option3(5)", T::I16, 0},
        {17, "txtSelectPanel(0)", T::Text, 0, "消灯.bmp"},
        {18, "txtSelectPanel(1)", T::Text, 0, ""},
        {19, "txtSelectPanel(2)", T::Text, 0, "夜.jpg"},
        {20, "Command8(0)", T::I32, 0x010203},
        {21, "Command8(1)", T::I32, 0x040506},
        {22, "Command8(2)", T::I32, 0x0708F9},
        {23, "Check3(0)", T::I16, 1},
        {24, "Combo4(0)", T::I16, 59},
        {25, "Check3(4)", T::I16, 1},
        {26, "Check3(1)", T::I16, 1},
        {27, "Combo4(1)", T::I16, -1},
        {28, "Check3(2)", T::I16, 0},
        {29, "Combo4(2)", T::I16, 3},
        {30, "Check3(3)", T::I16, 1},
        {31, "Combo4(4)", T::I16, 149},
        {32, "Combo4(3)", T::I16, -1},
        {33, "Command9(0)", T::I32, 0x0A0B0C},
        {34, "Command9(1)", T::I32, 0x0D0E0F},
        {35, "Combo3", T::I16, 4},
        {36, "Check4", T::I16, 1},
        {37, "txtSelectSound(0)", T::Text, 0, "系統設定.wav"},
        {38, "txtSelectSound(1)", T::Text, 0, "キー.wav"},
        {39, "Option2(0)", T::I16, 0},
        {40, "Option2(1)", T::I16, -1},
        {41, "Option6(0)", T::I16, -1},
        {42, "Option6(1)", T::I16, 0},
        {43, "txtSelectSound(7)", T::Text, 0, "送り.wav"},
        {44, "Combo1", T::I16, 149},
        {45, "txtSelectSound(8)", T::Text, 0, "1.wav"},
        {46, "txtSelectSound(9)", T::Text, 0, "2.mp3"},
        {47, "txtSelectSound(10)", T::Text, 0, "3.mid"},
        {48, "Option2(2)", T::I16, 0},
        {49, "Option2(3)", T::I16, 0},
        {50, "Option7(0)", T::I16, 0},
        {51, "Option7(1)", T::I16, -1},
        {52, "txtSelectSound(3)", T::Text, 0, "a.wav"},
        {53, "txtSelectSound(4)", T::Text, 0, "b.wav"},
        {54, "txtSelectSound(5)", T::Text, 0, ""},
        {55, "txtSelectSound(6)", T::Text, 0, "ｶﾅ～.wav"},
        {56, "chkUseSeiriPrev", T::I16, 1},
        {57, "txtSeiriPlgDir", T::Text, 0, "整理券.4SP"},
        {58, "Option4(0)", T::I16, 0},
        {59, "Option4(1)", T::I16, 0},
        {60, "Option4(2)", T::I16, -1},
        {61, "Label10", T::Text, 0, "2025/01/31"},
        {62, nullptr, T::I16, 1},     // backPanel
        {63, nullptr, T::I32, 1234},  // scroll speed
        {64, nullptr, T::I32, 2500},  // scroll pause
        {65, nullptr, T::I16, 1},     // late-night toggle
        {66, nullptr, T::I16, 1},     // preview toggle
        {67, nullptr, T::I32, 1500},  // panel left, twips
        {68, nullptr, T::I32, 3000},  // panel top
        {69, nullptr, T::I32, 450},   // board left
        {70, nullptr, T::I32, 600},   // board top
    };
    // Seventeen different values, from 0x100000 to 0x201010, so that two entries read in the wrong
    // order show up.
    for (int i = 0; i < 17; ++i) rows.push_back({71, nullptr, T::I32, 0x100000 + i * 0x010101});
    rows.push_back({72, nullptr, T::I16, 60});
    // The three values of a cell stand together, cell after cell. Cell 7 gets 1, 2 and 2. The
    // remainders run through 3, 4 and 5 values, and no two of the 60 cells share the same three,
    // so a mix-up between cells is noticed.
    for (int cell = 1; cell <= 60; ++cell) {
        rows.push_back({73, nullptr, T::I16, cell % 3});        // Shift
        rows.push_back({73, nullptr, T::I16, (cell / 3) % 4});  // ZeroMode
        rows.push_back({73, nullptr, T::I16, cell % 5});        // FillZero
    }
    return rows;
}

// Gives the first row of the field, so 73 yields the Shift of cell 1. The reference holds only
// until the vector grows.
inline Row& rowOf(std::vector<Row>& rows, int field) {
    for (Row& r : rows)
        if (r.field == field) return r;
    // An unknown field number yields the first row, so a mistyped number changes field 1; the list
    // must not be empty.
    return rows.front();
}

}  // namespace settings_table
