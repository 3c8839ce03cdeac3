#include "core/OptionKeys.h"

namespace opt {
namespace {

// clang-format off
constexpr const Key* kFieldOrder[] = {
    &Text2_0,          &Text2_1,          &Check1,           &Command5_0,       &Command5_1,
    &Command5_2,       &Combo2,           &Check2,           &Option3_0,        &Option3_1,
    &Option3_7,        &Option3_6,        &Option3_3,        &Option3_2,        &Option3_4,
    &Option3_5,        &txtSelectPanel_0, &txtSelectPanel_1, &txtSelectPanel_2, &Command8_0,
    &Command8_1,       &Command8_2,       &Check3_0,         &Combo4_0,         &Check3_4,
    &Check3_1,         &Combo4_1,         &Check3_2,         &Combo4_2,         &Check3_3,
    &Combo4_4,         &Combo4_3,         &Command9_0,       &Command9_1,       &Combo3,
    &Check4,           &txtSelectSound_0, &txtSelectSound_1, &Option2_0,        &Option2_1,
    &Option6_0,        &Option6_1,        &txtSelectSound_7, &Combo1,           &txtSelectSound_8,
    &txtSelectSound_9, &txtSelectSound_10, &Option2_2,       &Option2_3,        &Option7_0,
    &Option7_1,        &txtSelectSound_3, &txtSelectSound_4, &txtSelectSound_5, &txtSelectSound_6,
    &chkUseSeiriPrev,  &txtSeiriPlgDir,   &Option4_0,        &Option4_1,        &Option4_2,
    &Label10,
};

constexpr const Key* kRestoreOrder[] = {
    &Text2_0, &Text2_1,
    &Check1,
    &Command5_0, &Command5_1, &Command5_2, &Combo2, &Check2,
    &Option3_0, &Option3_1, &Option3_7, &Option3_6, &Option3_3, &Option3_2, &Option3_4, &Option3_5,
    &txtSelectPanel_0, &txtSelectPanel_1, &txtSelectPanel_2,
    // (backlight refresh)
    &Command8_0, &Command8_1, &Command8_2,
    &Check3_0, &Combo4_0, &Check3_4, &Check3_1, &Combo4_1, &Check3_2, &Combo4_2, &Check3_3,
    &Combo4_4, &Combo4_3,
    // (preview digit colours)
    &Command9_0, &Command9_1, &Combo3, &Check4,
    &txtSelectSound_0, &txtSelectSound_1, &Option6_0, &Option6_1, &Option2_0, &Option2_1,
    &txtSelectSound_7, &Combo1, &txtSelectSound_8, &txtSelectSound_9, &txtSelectSound_10,
    &Option7_0, &Option7_1, &Option2_2, &Option2_3,
    &txtSelectSound_3, &txtSelectSound_4, &txtSelectSound_5, &txtSelectSound_6,
    &chkUseSeiriPrev, &txtSeiriPlgDir, &Option4_0, &Option4_1, &Option4_2, &Label10,
    // (plug-in load)
};
// clang-format on

constexpr bool isFieldOrder() {
    for (int i = 0; i < kFieldCount; ++i)
        if (kFieldOrder[i]->field != i + 1) return false;
    return true;
}

constexpr bool namesEveryFieldOnce(const Key* const (&keys)[kFieldCount]) {
    bool seen[kFieldCount + 1] = {};
    for (const Key* k : keys) {
        if (k->field < 1 || k->field > kFieldCount || seen[k->field]) return false;
        seen[k->field] = true;
    }
    return true;
}

static_assert(std::size(kFieldOrder) == kFieldCount && isFieldOrder());
static_assert(std::size(kRestoreOrder) == kFieldCount && namesEveryFieldOnce(kRestoreOrder));

QStringList numbersUpTo(int last) {
    QStringList list;
    list.reserve(last);
    for (int n = 1; n <= last; ++n) list << QString::number(n);
    return list;
}

// A number as a list entry shows it: non-negative numbers get a leading blank
// where the sign would stand.
QString withSignPosition(int n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QStringList labelStyles() {
    struct Style {
        const char* prefix;
        int number;
    };
    static const Style styles[] = {
        {"1,2,3...", 60},           {"0,1,2...", 59},           {"「なし」、1,2...", 59},
        {"「なし」、2,3...", 60},   {"「無券」、1,2...", 59},   {"「無券」、2,3...", 60},
        {"「券なし」、1,2...", 59}, {"「券なし」、2,3...", 60}, {"「券無し」、1,2...", 59},
        {"「券無し」、2,3...", 60}, {"(無地)、1,2...", 59},     {"(無地)、2,3...", 60},
    };
    QStringList list;
    for (const Style& s : styles) list << QString::fromUtf8(s.prefix) + withSignPosition(s.number);
    list[0] += QStringLiteral(" （既定の表示）");
    return list;
}

}  // namespace

KeyList fieldOrder() { return kFieldOrder; }

KeyList restoreOrder() { return kRestoreOrder; }

const Key* byField(int field) {
    return field >= 1 && field <= kFieldCount ? kFieldOrder[field - 1] : nullptr;
}

std::vector<const OptionKey*> membersOf(Group group) {
    std::vector<const OptionKey*> members;
    for (const Key* k : kFieldOrder)
        if (k->kind == Kind::Option && k->group == group)
            members.push_back(static_cast<const OptionKey*>(k));
    return members;
}

QStringList entries(Entries which) {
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

int entryCount(Entries which) { return static_cast<int>(entries(which).size()); }

}  // namespace opt
