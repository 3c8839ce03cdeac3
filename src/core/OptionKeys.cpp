/*
 * Arranges the declared option keys in two fixed orders and answers lookups by field number, by
 * option group and by list. The tables are checked while compiling, and the lookups lean on that:
 * a key's position gives its field number, and the buttons of a group are numbered from 1 without
 * gaps. List texts are built anew on each call.
 */
#include "core/OptionKeys.h"

namespace opt {
namespace {

// clang-format off
// Three a row: fields 1 to 3, 4 to 6, ...
constexpr const Key* kFieldOrder[] = {
    &fareFolder,                &announcementFolder,        &labelsShown,
    &labelColourOff,            &labelColourOn1,            &labelColourOn2,
    &labelStyle,                &labelZeroPad,              &builtInPictures,
    &picturesEach,              &offBuiltInPicture,         &offUserPicture,
    &on1BuiltInPicture,         &on1UserPicture,            &on2BuiltInPicture,
    &on2UserPicture,            &pictureOff,                &pictureOn1,
    &pictureOn2,                &digitBackColour,           &digitUnlitColour,
    &digitLitColour,            &showStopInCell,            &stopCell,
    &stopCountFromZero,         &showTicketInCell,          &ticketCell,
    &showRouteInCell,           &routeCell,                 &showColumnInCell,
    &shownColumn,               &columnCell,                &stripBackColour,
    &stripDotColour,            &stripFont,                 &stripBold,
    &routeSetSound,             &keySound,                  &oneSteppingSound,
    &steppingSoundByColumn,     &waitForSteppingSound,      &steppingSoundNoWait,
    &steppingSound,             &steppingSoundColumn,       &steppingSound1,
    &steppingSound2,            &steppingSound3,            &alwaysFirstAnnounceSound,
    &announceSoundByFlag,       &waitForAnnounceSound,      &announceSoundNoWait,
    &announceFirstSound,        &announceSound1,            &announceSound2,
    &announceSound3,            &ticketPreview,             &ticketPlugin,
    &ticketDateToday,           &ticketDateOfRoute,         &ticketDateFixed,
    &ticketFixedDate,
};

// Differs from the field order in two places only: the wait buttons 41 and 42 come before 39 and
// 40, and 50 and 51 before 48 and 49. The bracketed notes mark where the load's own steps fall
// between keys.
constexpr const Key* kRestoreOrder[] = {
    &fareFolder, &announcementFolder,
    &labelsShown,
    &labelColourOff, &labelColourOn1, &labelColourOn2, &labelStyle, &labelZeroPad,
    &builtInPictures, &picturesEach, &offBuiltInPicture, &offUserPicture, &on1BuiltInPicture,
    &on1UserPicture, &on2BuiltInPicture, &on2UserPicture,
    &pictureOff, &pictureOn1, &pictureOn2,
    // (backlight refresh)
    &digitBackColour, &digitUnlitColour, &digitLitColour,
    &showStopInCell, &stopCell, &stopCountFromZero, &showTicketInCell, &ticketCell,
    &showRouteInCell, &routeCell, &showColumnInCell,
    &shownColumn, &columnCell,
    // (preview digit colours)
    &stripBackColour, &stripDotColour, &stripFont, &stripBold,
    &routeSetSound, &keySound, &waitForSteppingSound, &steppingSoundNoWait, &oneSteppingSound,
    &steppingSoundByColumn,
    &steppingSound, &steppingSoundColumn, &steppingSound1, &steppingSound2, &steppingSound3,
    &waitForAnnounceSound, &announceSoundNoWait, &alwaysFirstAnnounceSound, &announceSoundByFlag,
    &announceFirstSound, &announceSound1, &announceSound2, &announceSound3,
    &ticketPreview, &ticketPlugin, &ticketDateToday, &ticketDateOfRoute, &ticketDateFixed,
    &ticketFixedDate,
    // (plug-in load)
};
// clang-format on

constexpr bool isFieldOrder() {
    for (int i = 0; i < kFieldCount; ++i)
        if (kFieldOrder[i]->field != i + 1) return false;
    return true;
}

// With exactly kFieldCount entries, all in range and none repeated, no field can be absent, so no
// separate search for gaps is needed. The range test must come before seen[] is indexed; seen[0]
// stays unused.
constexpr bool namesEveryFieldOnce(const Key* const (&keys)[kFieldCount]) {
    bool seen[kFieldCount + 1] = {};
    for (const Key* k : keys) {
        if (k->field < 1 || k->field > kFieldCount || seen[k->field]) return false;
        seen[k->field] = true;
    }
    return true;
}

// The buttons of a group stand for its values 1 to n, each once.
constexpr bool choicesAreNumberedOnce() {
    // Starts at 1 because group 0 is None, which has no buttons.
    for (int g = 1; g < kGroupCount; ++g) {
        int count = 0;
        int seen = 0;  // bit i: value i taken
        for (const Key* k : kFieldOrder) {
            if (k->kind != Kind::Option || static_cast<int>(k->group) != g) continue;
            ++count;
            // Bit 0 is kept free because value 0 means no button selected; 30 is the highest bit
            // that a 32-bit int can hold without touching its sign.
            if (k->choice < 1 || k->choice > 30 || (seen & (1 << k->choice))) return false;
            seen |= 1 << k->choice;
        }
        // The right side has bits 1 to count set. Three buttons numbered 1, 2, 3 give 2 + 4 + 8 =
        // 14, and (1 << 4) - 2 is 14 too; numbered 1, 2, 4 they give 22 and the build stops.
        if (seen != ((1 << (count + 1)) - 2)) return false;
    }
    return true;
}

// The size is compared first, so a table that is too short fails here before isFieldOrder() would
// read past its end.
static_assert(std::size(kFieldOrder) == kFieldCount && isFieldOrder());
static_assert(choicesAreNumberedOnce());
static_assert(std::size(kRestoreOrder) == kFieldCount && namesEveryFieldOnce(kRestoreOrder));

// The number shown is one more than the stored position: position 0 shows "1", position 59 shows
// "60".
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
    // A setting holds the position in this table, so reordering the rows or inserting one would
    // make saved settings mean another style.
    static const Style styles[] = {
        {"1,2,3...", 60},           {"0,1,2...", 59},           {"「なし」、1,2...", 59},
        {"「なし」、2,3...", 60},   {"「無券」、1,2...", 59},   {"「無券」、2,3...", 60},
        {"「券なし」、1,2...", 59}, {"「券なし」、2,3...", 60}, {"「券無し」、1,2...", 59},
        {"「券無し」、2,3...", 60}, {"(無地)、1,2...", 59},     {"(無地)、2,3...", 60},
    };
    QStringList list;
    // The blank from withSignPosition() separates the two parts: the first row becomes "1,2,3...
    // 60".
    for (const Style& s : styles) list << QString::fromUtf8(s.prefix) + withSignPosition(s.number);
    // Position 0 is also the start value of labelStyle, hence the mark for the default display on
    // this entry.
    list[0] += QStringLiteral(" （既定の表示）");
    return list;
}

}  // namespace

// The span refers to a constant table that lasts as long as the program, so callers may keep it.
KeyList fieldOrder() { return kFieldOrder; }

KeyList restoreOrder() { return kRestoreOrder; }

// Field 1 is at index 0 and field 61 at index 60; 0 and 62 give nullptr.
const Key* byField(int field) {
    return field >= 1 && field <= kFieldCount ? kFieldOrder[field - 1] : nullptr;
}

// The downcast holds because only keys declared as OptionKey carry Kind::Option; a new key of that
// kind must be an OptionKey too.
std::vector<const OptionKey*> membersOf(Group group) {
    std::vector<const OptionKey*> members;
    for (const Key* k : kFieldOrder)
        if (k->kind == Kind::Option && k->group == group)
            members.push_back(static_cast<const OptionKey*>(k));
    return members;
}

// Choice 0 matches no button since numbering starts at 1, which is how NoneSelected yields
// nullptr.
const OptionKey* buttonFor(Group group, int choice) {
    for (const Key* k : kFieldOrder)
        if (k->kind == Kind::Option && k->group == group && k->choice == choice)
            return static_cast<const OptionKey*>(k);
    return nullptr;
}

// Also the highest value the group takes, because its buttons are numbered 1 to n;
// OptionsModel::setChoice() uses it as the upper bound.
int choiceCount(Group group) { return static_cast<int>(membersOf(group).size()); }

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

// Counted from the list itself, so the range accepted for a setting follows the entries offered:
// twelve label styles allow positions 0 to 11.
int entryCount(Entries which) { return static_cast<int>(entries(which).size()); }

}  // namespace opt
