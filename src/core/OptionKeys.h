#pragma once

#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Every option of the program, declared once as a typed key: its field number
// in the settings file, the dialog control it belongs to, its kind and its
// start value. The model, the settings file and the dialog bindings all work
// from these declarations.
namespace opt {

enum class Kind { Text, Check, Option, List, Colour };

// What a list offers.
enum class Entries { None, Cells, Columns, LabelStyles, Fonts };

// The frame an option button lies in: selecting one clears the others of it.
enum class Group {
    None,
    PictureSetting,
    PictureOff,
    PictureOn1,
    PictureOn2,
    SteppingSound,
    SteppingWait,
    AnnounceSound,
    AnnounceWait,
    TicketDate
};
inline constexpr int kGroupCount = static_cast<int>(Group::TicketDate) + 1;

// What a group of option buttons holds: one value, the button selected.
// NoneSelected (every button cleared) comes only from a settings file; it is
// kept and written back as it came.
enum class PictureSetting { NoneSelected, BuiltIn, PerMode };
enum class PictureSource { NoneSelected, BuiltIn, UserFile };
// Always the one sound, or the one a value of the data picks.
enum class SoundRule { NoneSelected, Always, ByValue };
// Whether the sound is played to its end before going on.
enum class SoundWait { NoneSelected, ToEnd, NoWait };
enum class TicketDate { NoneSelected, Today, OfRoute, Fixed };

// A group of option buttons as one option.
template <class E>
struct ChoiceKey {
    Group group;
    E start;
};

inline constexpr int kSelected = -1;
inline constexpr int kFieldCount = 61;

// The part every key shares; readers use the typed keys below.
struct Key {
    int field;            // field number in the settings file, 1 to 61
    const char* control;  // the dialog control the value belongs to, as its objectName
    Kind kind;
    int start;        // start value of numeric kinds (texts start empty)
    Group group;      // option buttons only
    Entries entries;  // lists only
    int choice;       // option buttons only: the group's value the button stands for
};

inline bool operator==(const Key& a, const Key& b) { return a.field == b.field; }

// A check box: 0 unchecked, 1 checked (2 is accepted as the greyed state).
struct CheckKey : Key {
    constexpr CheckKey(int field, const char* control, bool start)
        : Key{field, control, Kind::Check, start ? 1 : 0, Group::None, Entries::None, 0} {}
};

// One option button as the settings file keeps it: -1 when its group holds
// the button's value, else 0. Readers use the group's ChoiceKey.
struct OptionKey : Key {
    template <class E>
    constexpr OptionKey(int field, const char* control, const ChoiceKey<E>& of, E value)
        : Key{field,    control,       Kind::Option,           of.start == value ? kSelected : 0,
              of.group, Entries::None, static_cast<int>(value)} {}
};

// A list: the zero-based position of its chosen entry, or -1 for none.
struct ListKey : Key {
    constexpr ListKey(int field, const char* control, Entries entries, int start)
        : Key{field, control, Kind::List, start, Group::None, entries, 0} {}
};

// A colour button's back colour, 0x00BBGGRR.
struct ColourKey : Key {
    constexpr ColourKey(int field, const char* control, uint32_t start)
        : Key{field,         control, Kind::Colour, static_cast<int>(start), Group::None,
              Entries::None, 0} {}
};

// A text box's text or a label's caption.
struct TextKey : Key {
    constexpr TextKey(int field, const char* control)
        : Key{field, control, Kind::Text, 0, Group::None, Entries::None, 0} {}
};

// clang-format off
inline constexpr ChoiceKey<PictureSetting> pictureSetting    {Group::PictureSetting, PictureSetting::BuiltIn};
inline constexpr ChoiceKey<PictureSource>  offPictureSource  {Group::PictureOff,     PictureSource::BuiltIn};
inline constexpr ChoiceKey<PictureSource>  on1PictureSource  {Group::PictureOn1,     PictureSource::BuiltIn};
inline constexpr ChoiceKey<PictureSource>  on2PictureSource  {Group::PictureOn2,     PictureSource::BuiltIn};
inline constexpr ChoiceKey<SoundRule>      steppingSoundRule {Group::SteppingSound,  SoundRule::Always};
inline constexpr ChoiceKey<SoundWait>      steppingSoundWait {Group::SteppingWait,   SoundWait::NoWait};
inline constexpr ChoiceKey<SoundRule>      announceSoundRule {Group::AnnounceSound,  SoundRule::Always};
inline constexpr ChoiceKey<SoundWait>      announceSoundWait {Group::AnnounceWait,   SoundWait::ToEnd};
inline constexpr ChoiceKey<TicketDate>     ticketDate        {Group::TicketDate,     TicketDate::Today};

// Start values are those the dialog shows before any settings file is read,
// including the board's built-in defaults (labels shown, their colours).
inline constexpr TextKey   fareFolder               { 1, "Text2(0)"};
inline constexpr TextKey   announcementFolder       { 2, "Text2(1)"};
inline constexpr CheckKey  labelsShown              { 3, "Check1", true};
inline constexpr ColourKey labelColourOff           { 4, "Command5(0)", 0xFFFFFF};
inline constexpr ColourKey labelColourOn1           { 5, "Command5(1)", 0xC0FFC0};
inline constexpr ColourKey labelColourOn2           { 6, "Command5(2)", 0xC0FFC0};
inline constexpr ListKey   labelStyle               { 7, "Combo2", Entries::LabelStyles, 0};
inline constexpr CheckKey  labelZeroPad             { 8, "Check2", false};
inline constexpr OptionKey builtInPictures          { 9, "Option3(0)", pictureSetting, PictureSetting::BuiltIn};
inline constexpr OptionKey picturesEach             {10, "Option3(1)", pictureSetting, PictureSetting::PerMode};
inline constexpr OptionKey offBuiltInPicture        {11, "Option3(7)", offPictureSource, PictureSource::BuiltIn};
inline constexpr OptionKey offUserPicture           {12, "Option3(6)", offPictureSource, PictureSource::UserFile};
inline constexpr OptionKey on1BuiltInPicture        {13, "Option3(3)", on1PictureSource, PictureSource::BuiltIn};
inline constexpr OptionKey on1UserPicture           {14, "Option3(2)", on1PictureSource, PictureSource::UserFile};
inline constexpr OptionKey on2BuiltInPicture        {15, "Option3(4)", on2PictureSource, PictureSource::BuiltIn};
inline constexpr OptionKey on2UserPicture           {16, "Option3(5)", on2PictureSource, PictureSource::UserFile};
inline constexpr TextKey   pictureOff               {17, "txtSelectPanel(0)"};
inline constexpr TextKey   pictureOn1               {18, "txtSelectPanel(1)"};
inline constexpr TextKey   pictureOn2               {19, "txtSelectPanel(2)"};
inline constexpr ColourKey digitBackColour          {20, "Command8(0)", 0x808080};
inline constexpr ColourKey digitUnlitColour         {21, "Command8(1)", 0x969696};
inline constexpr ColourKey digitLitColour           {22, "Command8(2)", 0x72D2F8};
inline constexpr CheckKey  showStopInCell           {23, "Check3(0)", false};
inline constexpr ListKey   stopCell                 {24, "Combo4(0)", Entries::Cells, 0};
inline constexpr CheckKey  stopCountFromZero        {25, "Check3(4)", false};
inline constexpr CheckKey  showTicketInCell         {26, "Check3(1)", false};
inline constexpr ListKey   ticketCell               {27, "Combo4(1)", Entries::Cells, 0};
inline constexpr CheckKey  showRouteInCell          {28, "Check3(2)", false};
inline constexpr ListKey   routeCell                {29, "Combo4(2)", Entries::Cells, 0};
inline constexpr CheckKey  showColumnInCell         {30, "Check3(3)", false};
inline constexpr ListKey   shownColumn              {31, "Combo4(4)", Entries::Columns, 0};
inline constexpr ListKey   columnCell               {32, "Combo4(3)", Entries::Cells, 0};
inline constexpr ColourKey stripBackColour          {33, "Command9(0)", 0x808080};
inline constexpr ColourKey stripDotColour           {34, "Command9(1)", 0x00FFFF};
inline constexpr ListKey   stripFont                {35, "Combo3", Entries::Fonts, -1};
inline constexpr CheckKey  stripBold                {36, "Check4", false};
inline constexpr TextKey   routeSetSound            {37, "txtSelectSound(0)"};
inline constexpr TextKey   keySound                 {38, "txtSelectSound(1)"};
inline constexpr OptionKey oneSteppingSound         {39, "Option2(0)", steppingSoundRule, SoundRule::Always};
inline constexpr OptionKey steppingSoundByColumn    {40, "Option2(1)", steppingSoundRule, SoundRule::ByValue};
inline constexpr OptionKey waitForSteppingSound     {41, "Option6(0)", steppingSoundWait, SoundWait::ToEnd};
inline constexpr OptionKey steppingSoundNoWait      {42, "Option6(1)", steppingSoundWait, SoundWait::NoWait};
inline constexpr TextKey   steppingSound            {43, "txtSelectSound(7)"};
inline constexpr ListKey   steppingSoundColumn      {44, "Combo1", Entries::Columns, 0};
inline constexpr TextKey   steppingSound1           {45, "txtSelectSound(8)"};
inline constexpr TextKey   steppingSound2           {46, "txtSelectSound(9)"};
inline constexpr TextKey   steppingSound3           {47, "txtSelectSound(10)"};
inline constexpr OptionKey alwaysFirstAnnounceSound {48, "Option2(2)", announceSoundRule, SoundRule::Always};
inline constexpr OptionKey announceSoundByFlag      {49, "Option2(3)", announceSoundRule, SoundRule::ByValue};
inline constexpr OptionKey waitForAnnounceSound     {50, "Option7(0)", announceSoundWait, SoundWait::ToEnd};
inline constexpr OptionKey announceSoundNoWait      {51, "Option7(1)", announceSoundWait, SoundWait::NoWait};
inline constexpr TextKey   announceFirstSound       {52, "txtSelectSound(3)"};
inline constexpr TextKey   announceSound1           {53, "txtSelectSound(4)"};
inline constexpr TextKey   announceSound2           {54, "txtSelectSound(5)"};
inline constexpr TextKey   announceSound3           {55, "txtSelectSound(6)"};
inline constexpr CheckKey  ticketPreview            {56, "chkUseSeiriPrev", false};
inline constexpr TextKey   ticketPlugin             {57, "txtSeiriPlgDir"};
inline constexpr OptionKey ticketDateToday          {58, "Option4(0)", ticketDate, TicketDate::Today};
inline constexpr OptionKey ticketDateOfRoute        {59, "Option4(1)", ticketDate, TicketDate::OfRoute};
inline constexpr OptionKey ticketDateFixed          {60, "Option4(2)", ticketDate, TicketDate::Fixed};
inline constexpr TextKey   ticketFixedDate          {61, "Label10"};  // starts as today's date
// clang-format on

using KeyList = std::span<const Key* const>;

// Fields 1 to 61 in settings-file order: fieldOrder()[i]->field == i + 1.
KeyList fieldOrder();

// The order in which the settings are given back to the dialog's controls
// after a load: giving a check box or an option button its value runs its
// click handler, so later handlers see the earlier values. Every key once.
// Three steps of the load fall between keys: the backlight refresh comes
// right after pictureOn2, the preview digit's colours right after
// columnCell, and the plug-in is loaded after the last key (ticketFixedDate).
KeyList restoreOrder();

// The key of a field number 1 to 61, or nullptr.
const Key* byField(int field);

// The option buttons of a group, in field order.
std::vector<const OptionKey*> membersOf(Group group);
// The button of a group that stands for a value, or nullptr (NoneSelected).
const OptionKey* buttonFor(Group group, int choice);
// The number of values a group takes besides NoneSelected: its buttons.
int choiceCount(Group group);

// What a list offers, in order.
QStringList entries(Entries which);
inline QStringList entries(const ListKey& key) { return entries(key.entries); }
int entryCount(Entries which);

}  // namespace opt
