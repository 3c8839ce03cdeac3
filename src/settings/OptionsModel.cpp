/*
 * Holds the values of the options dialog's controls, each under its control's name and apart from
 * any widget. A fixed table gives each control its kind, start value, group and list entries; the
 * constructor makes one slot per row, and slot finds it by name. setValue and setText check a new
 * value against the kind, then store it and emit changed only if it differs. An unknown name or
 * the wrong setter throws std::invalid_argument, a refused number throws a Failure.
 */
#include "OptionsModel.h"

#include <stdexcept>

#include "platform/Failure.h"
#include "platform/Ports.h"

namespace {
using Kind = OptionsModel::Kind;
using Entries = OptionsModel::Entries;
// The stored value of a selected option button; setValue turns any number but 0 into it.
constexpr int kSelected = -1;

// Start values are those the dialog shows before any settings file is read,
// including the board's built-in defaults (labels shown, their colours).
const std::vector<OptionsModel::Declaration> kDeclarations = {
    {1, "Text2(0)", Kind::Text, 0, nullptr, Entries::None},
    {2, "Text2(1)", Kind::Text, 0, nullptr, Entries::None},
    {3, "Check1", Kind::Check, 1, nullptr, Entries::None},
    {4, "Command5(0)", Kind::Colour, 0xFFFFFF, nullptr, Entries::None},
    {5, "Command5(1)", Kind::Colour, 0xC0FFC0, nullptr, Entries::None},
    {6, "Command5(2)", Kind::Colour, 0xC0FFC0, nullptr, Entries::None},
    {7, "Combo2", Kind::List, 0, nullptr, Entries::LabelStyles},
    {8, "Check2", Kind::Check, 0, nullptr, Entries::None},
    {9, "Option3(0)", Kind::Option, kSelected, "Frame4", Entries::None},
    {10, "Option3(1)", Kind::Option, 0, "Frame4", Entries::None},
    {11, "Option3(7)", Kind::Option, kSelected, "Frame6(0)", Entries::None},
    {12, "Option3(6)", Kind::Option, 0, "Frame6(0)", Entries::None},
    {13, "Option3(3)", Kind::Option, kSelected, "Frame6(1)", Entries::None},
    {14, "Option3(2)", Kind::Option, 0, "Frame6(1)", Entries::None},
    {15, "Option3(4)", Kind::Option, kSelected, "Frame6(2)", Entries::None},
    {16, "Option3(5)", Kind::Option, 0, "Frame6(2)", Entries::None},
    {17, "txtSelectPanel(0)", Kind::Text, 0, nullptr, Entries::None},
    {18, "txtSelectPanel(1)", Kind::Text, 0, nullptr, Entries::None},
    {19, "txtSelectPanel(2)", Kind::Text, 0, nullptr, Entries::None},
    {20, "Command8(0)", Kind::Colour, 0x808080, nullptr, Entries::None},
    {21, "Command8(1)", Kind::Colour, 0x969696, nullptr, Entries::None},
    {22, "Command8(2)", Kind::Colour, 0x72D2F8, nullptr, Entries::None},
    {23, "Check3(0)", Kind::Check, 0, nullptr, Entries::None},
    {24, "Combo4(0)", Kind::List, 0, nullptr, Entries::Cells},
    {25, "Check3(4)", Kind::Check, 0, nullptr, Entries::None},
    {26, "Check3(1)", Kind::Check, 0, nullptr, Entries::None},
    {27, "Combo4(1)", Kind::List, 0, nullptr, Entries::Cells},
    {28, "Check3(2)", Kind::Check, 0, nullptr, Entries::None},
    {29, "Combo4(2)", Kind::List, 0, nullptr, Entries::Cells},
    {30, "Check3(3)", Kind::Check, 0, nullptr, Entries::None},
    {31, "Combo4(4)", Kind::List, 0, nullptr, Entries::Columns},
    {32, "Combo4(3)", Kind::List, 0, nullptr, Entries::Cells},
    {33, "Command9(0)", Kind::Colour, 0x808080, nullptr, Entries::None},
    {34, "Command9(1)", Kind::Colour, 0x00FFFF, nullptr, Entries::None},
    {35, "Combo3", Kind::List, -1, nullptr, Entries::Fonts},
    {36, "Check4", Kind::Check, 0, nullptr, Entries::None},
    {37, "txtSelectSound(0)", Kind::Text, 0, nullptr, Entries::None},
    {38, "txtSelectSound(1)", Kind::Text, 0, nullptr, Entries::None},
    {39, "Option2(0)", Kind::Option, kSelected, "Frame2(1)", Entries::None},
    {40, "Option2(1)", Kind::Option, 0, "Frame2(1)", Entries::None},
    {41, "Option6(0)", Kind::Option, 0, "Frame8", Entries::None},
    {42, "Option6(1)", Kind::Option, kSelected, "Frame8", Entries::None},
    {43, "txtSelectSound(7)", Kind::Text, 0, nullptr, Entries::None},
    {44, "Combo1", Kind::List, 0, nullptr, Entries::Columns},
    {45, "txtSelectSound(8)", Kind::Text, 0, nullptr, Entries::None},
    {46, "txtSelectSound(9)", Kind::Text, 0, nullptr, Entries::None},
    {47, "txtSelectSound(10)", Kind::Text, 0, nullptr, Entries::None},
    {48, "Option2(2)", Kind::Option, kSelected, "Frame2(0)", Entries::None},
    {49, "Option2(3)", Kind::Option, 0, "Frame2(0)", Entries::None},
    {50, "Option7(0)", Kind::Option, kSelected, "Frame9", Entries::None},
    {51, "Option7(1)", Kind::Option, 0, "Frame9", Entries::None},
    {52, "txtSelectSound(3)", Kind::Text, 0, nullptr, Entries::None},
    {53, "txtSelectSound(4)", Kind::Text, 0, nullptr, Entries::None},
    {54, "txtSelectSound(5)", Kind::Text, 0, nullptr, Entries::None},
    {55, "txtSelectSound(6)", Kind::Text, 0, nullptr, Entries::None},
    {56, "chkUseSeiriPrev", Kind::Check, 0, nullptr, Entries::None},
    {57, "txtSeiriPlgDir", Kind::Text, 0, nullptr, Entries::None},
    {58, "Option4(0)", Kind::Option, kSelected, "Frame7", Entries::None},
    {59, "Option4(1)", Kind::Option, 0, "Frame7", Entries::None},
    {60, "Option4(2)", Kind::Option, 0, "Frame7", Entries::None},
    {61, "Label10", Kind::Text, 0, nullptr, Entries::None},
};

// The stored value of such a list is the position, one less than the number shown: value 0 shows
// "1", and value 59 shows "60".
QStringList numbersUpTo(int last) {
    QStringList list;
    list.reserve(last);
    for (int n = 1; n <= last; ++n) list << QString::number(n);
    return list;
}

// A number turned into text the classic way: non-negative numbers get a
// leading blank where the sign would stand.
QString withSignPosition(int n) {
    // 60 becomes " 60", which also supplies the gap between a style's prefix and its number.
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QStringList labelStyles() {
    // One entry of the label style list: its UTF-8 beginning and the last number the style
    // reaches.
    struct Style {
        const char* prefix;
        int number;
    };
    // The option stores the position in this table, so moving a row would change the meaning of
    // values already saved.
    static const Style styles[] = {
        {"1,2,3...", 60},           {"0,1,2...", 59},           {"「なし」、1,2...", 59},
        {"「なし」、2,3...", 60},   {"「無券」、1,2...", 59},   {"「無券」、2,3...", 60},
        {"「券なし」、1,2...", 59}, {"「券なし」、2,3...", 60}, {"「券無し」、1,2...", 59},
        {"「券無し」、2,3...", 60}, {"(無地)、1,2...", 59},     {"(無地)、2,3...", 60},
    };
    QStringList list;
    for (const Style& s : styles) list << QString::fromUtf8(s.prefix) + withSignPosition(s.number);
    // The first entry comes out as "1,2,3... 60" with the mark for the default behind it, matching
    // the start value 0 of Combo2.
    list[0] += QStringLiteral(" （既定の表示）");
    return list;
}
}  // namespace

// Slots point into kDeclarations, which is constant and lives as long as the program. The table is
// filled during static initialisation, so a model must not be built by another file's static
// objects, which may come earlier.
OptionsModel::OptionsModel(const Clock& clock, QObject* parent) : QObject(parent) {
    slots_.reserve(kDeclarations.size());
    for (const Declaration& d : kDeclarations) slots_.push_back({&d, d.start, QString()});
    // Set directly and without a signal, as nobody can be connected yet. The date is the one at
    // construction and does not move on at midnight.
    slot("Label10").text = clock.today().toString(QStringLiteral("yyyy/MM/dd"));
}

const std::vector<OptionsModel::Declaration>& OptionsModel::declarations() { return kDeclarations; }

// Names are compared exactly, including case and the index in brackets.
const OptionsModel::Declaration& OptionsModel::declaration(const QString& control) {
    for (const Declaration& d : kDeclarations)
        if (control == QLatin1String(d.control)) return d;
    throw std::invalid_argument("unknown option control: " + control.toStdString());
}

// Controls without a list have Entries::None and get an empty list.
QStringList OptionsModel::entriesOf(Entries which) {
    switch (which) {
        case Entries::Cells:
            return numbersUpTo(60);
        case Entries::Columns:
            return numbersUpTo(150);
        case Entries::LabelStyles:
            return labelStyles();
        case Entries::Fonts:
            return {QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                    QStringLiteral("漢字はゴシック、それ以外は明朝"),
                    QStringLiteral("漢字は明朝、それ以外はゴシック"),
                    QStringLiteral("英数字はゴシック、それ以外は明朝")};
        case Entries::None:
            break;
    }
    return {};
}

// The reference stays good after the call, because slots_ does not change size once the
// constructor is done.
OptionsModel::Slot& OptionsModel::slot(const QString& control) {
    for (Slot& s : slots_)
        if (control == QLatin1String(s.decl->control)) return s;
    throw std::invalid_argument("unknown option control: " + control.toStdString());
}

const OptionsModel::Slot& OptionsModel::slot(const QString& control) const {
    // The cast lets both versions share one search; the other one writes nothing itself, and the
    // result is const again here.
    return const_cast<OptionsModel*>(this)->slot(control);
}

// A text control gives its start value 0 here, just as text gives an empty string for a numeric
// one.
int OptionsModel::value(const QString& control) const { return slot(control).value; }

QString OptionsModel::text(const QString& control) const { return slot(control).text; }

QStringList OptionsModel::entries(const QString& control) const {
    return entriesOf(slot(control).decl->entries);
}

void OptionsModel::store(Slot& s, int value) {
    // Setting the same value again is silent, so a listener that writes back what it was told does
    // not loop.
    if (s.value == value) return;
    s.value = value;
    // The value is stored before the signal, so listeners already read the new one.
    emit changed(QLatin1String(s.decl->control));
}

// Refused values throw before anything is stored, so the old value stays and no signal goes out.
void OptionsModel::setValue(const QString& control, int value) {
    Slot& s = slot(control);
    switch (s.decl->kind) {
        case Kind::Text:
            throw std::invalid_argument("text option set as a number: " + control.toStdString());
        case Kind::Check:
            // 0 is clear, 1 is checked and 2 is greyed.
            if (value < 0 || value > 2) throw Failure::invalidPropertyValue();
            store(s, value);
            break;
        case Kind::List: {
            const int count = static_cast<int>(entriesOf(s.decl->entries).size());
            // -1 means that no entry is chosen. With the five fonts, -1 to 4 are accepted.
            if (value < -1 || value >= count) throw Failure::invalidPropertyValue();
            store(s, value);
            break;
        }
        case Kind::Colour:
            // Colours are taken as they come, without a range check.
            store(s, value);
            break;
        case Kind::Option:
            // Clearing a button leaves the others alone, so a group can end up with none selected.
            if (value == 0) {
                store(s, 0);
                break;
            }
            // Selecting one clears the others of its group first.
            for (Slot& other : slots_) {
                // Group names are compared by content. Selecting Option4(1) while Option4(0) is on
                // first clears Option4(0), since both are in Frame7, and signals that; during this
                // signal no button of the group is selected.
                if (&other != &s && other.decl->group &&
                    qstrcmp(other.decl->group, s.decl->group) == 0)
                    store(other, 0);
            }
            store(s, kSelected);
            break;
    }
}

void OptionsModel::setText(const QString& control, const QString& text) {
    Slot& s = slot(control);
    if (s.decl->kind != Kind::Text)
        throw std::invalid_argument("numeric option set as a text: " + control.toStdString());
    // As in store, an unchanged text emits nothing.
    if (s.text == text) return;
    s.text = text;
    emit changed(control);
}
