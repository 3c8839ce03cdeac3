#include <gtest/gtest.h>

#include <vector>

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "settings/OptionFields.h"
#include "settings/SettingsCodec.h"
#include "settings/SettingsPorts.h"
#include "support/TestServices.h"

namespace {
using namespace settings;

// One group of option buttons as the file keeps it (a field a button, in
// field order) and what a load and a save make of it.
struct ChoiceCase {
    const char* what;
    opt::Group group;
    std::vector<int> inFile;
    int choice;  // the group's value once loaded
    std::vector<int> written;
};

int of(opt::PictureSetting v) { return static_cast<int>(v); }
int of(opt::PictureSource v) { return static_cast<int>(v); }
int of(opt::SoundRule v) { return static_cast<int>(v); }
int of(opt::SoundWait v) { return static_cast<int>(v); }
int of(opt::TicketDate v) { return static_cast<int>(v); }

using G = opt::Group;
const ChoiceCase kCases[] = {
    {"built-in pictures", G::PictureSetting, {-1, 0}, of(opt::PictureSetting::BuiltIn), {-1, 0}},
    {"pictures per mode", G::PictureSetting, {0, -1}, of(opt::PictureSetting::PerMode), {0, -1}},
    // Fields 11 and 12 are Option3(7) (built-in) and Option3(6) (user).
    {"OFF from a user file", G::PictureOff, {0, -1}, of(opt::PictureSource::UserFile), {0, -1}},
    {"ON1 built in", G::PictureOn1, {-1, 0}, of(opt::PictureSource::BuiltIn), {-1, 0}},
    {"ON2 from a user file", G::PictureOn2, {0, -1}, of(opt::PictureSource::UserFile), {0, -1}},
    {"one stepping sound", G::SteppingSound, {-1, 0}, of(opt::SoundRule::Always), {-1, 0}},
    {"stepping sound by column", G::SteppingSound, {0, -1}, of(opt::SoundRule::ByValue), {0, -1}},
    {"stepping waits", G::SteppingWait, {-1, 0}, of(opt::SoundWait::ToEnd), {-1, 0}},
    {"announcement sound by flag", G::AnnounceSound, {0, -1}, of(opt::SoundRule::ByValue), {0, -1}},
    {"announcement without wait", G::AnnounceWait, {0, -1}, of(opt::SoundWait::NoWait), {0, -1}},
    {"ticket date of the route",
     G::TicketDate,
     {0, -1, 0},
     of(opt::TicketDate::OfRoute),
     {0, -1, 0}},
    {"fixed ticket date", G::TicketDate, {0, 0, -1}, of(opt::TicketDate::Fixed), {0, 0, -1}},
    // What no dialog writes: every button cleared stays so, and is written so again.
    {"none selected", G::TicketDate, {0, 0, 0}, of(opt::TicketDate::NoneSelected), {0, 0, 0}},
    {"none selected, pictures",
     G::PictureOn2,
     {0, 0},
     of(opt::PictureSource::NoneSelected),
     {0, 0}},
    // Any value but 0 selects its button; it is written back as -1.
    {"1 selects", G::SteppingSound, {0, 1}, of(opt::SoundRule::ByValue), {0, -1}},
    {"7 selects", G::AnnounceWait, {7, 0}, of(opt::SoundWait::ToEnd), {-1, 0}},
    {"-32768 selects", G::PictureSetting, {0, -32768}, of(opt::PictureSetting::PerMode), {0, -1}},
    // Two selected: the later one given back wins (Option6 comes back 41, 42).
    {"two selected", G::SteppingWait, {-1, -1}, of(opt::SoundWait::NoWait), {0, -1}},
    {"two of three", G::TicketDate, {-1, 0, 5}, of(opt::TicketDate::Fixed), {0, 0, -1}},
};

struct OptionChoicesTest : ::testing::Test {
    FakeClock clock;
    OptionsModel options{clock};
    NoRestoreHandlers handlers;
};

TEST_F(OptionChoicesTest, FileValuesLoadAsOneChoiceAndSaveAsTheButtonsFields) {
    for (const ChoiceCase& c : kCases) {
        SCOPED_TRACE(c.what);
        OptionsModel model(clock);
        // The rest of the file as another group's start values would have it.
        std::array<OptionField, kOptionFieldCount> fields = optionFields(model);
        const std::vector<const opt::OptionKey*> buttons = opt::membersOf(c.group);
        ASSERT_EQ(buttons.size(), c.inFile.size());
        for (size_t i = 0; i < buttons.size(); ++i)
            fields[size_t(buttons[i]->field - 1)].number = c.inFile[i];

        ASSERT_NO_THROW(restoreOptions(model, fields, handlers));
        EXPECT_EQ(model.choice(c.group), c.choice);

        const std::array<OptionField, kOptionFieldCount> saved = optionFields(model);
        std::vector<int> written;
        for (const opt::OptionKey* b : buttons)
            written.push_back(saved[size_t(b->field - 1)].number);
        EXPECT_EQ(written, c.written);
        // Nothing else of the file changes.
        for (const opt::Key* k : opt::fieldOrder()) {
            if (k->group == c.group) continue;
            EXPECT_EQ(saved[size_t(k->field - 1)], fields[size_t(k->field - 1)]) << k->control;
        }
    }
}

// Every choice of every group, saved through the codec and loaded again.
TEST_F(OptionChoicesTest, EveryChoiceSurvivesTheFile) {
    for (const opt::Key* first : opt::fieldOrder()) {
        if (first->kind != opt::Kind::Option || opt::membersOf(first->group).front() != first)
            continue;
        const auto buttons = opt::membersOf(first->group);
        for (int value = 0; value <= int(buttons.size()); ++value) {
            SCOPED_TRACE(std::string(first->control) + " group, value " + std::to_string(value));
            options.setChoice(first->group, value);
            SettingsBlock block;
            block.options = optionFields(options);
            const codec::Decoded read = codec::decode(codec::encode(block));
            OptionsModel loaded(clock);
            restoreOptions(loaded, read.block.options, handlers);
            EXPECT_EQ(loaded.choice(first->group), value);
            for (const opt::OptionKey* b : buttons)
                EXPECT_EQ(read.block.field(b->field).number, b->choice == value ? -1 : 0)
                    << b->control;
        }
    }
}

TEST_F(OptionChoicesTest, TypedChoicesReadAndWriteTheButtonsFields) {
    EXPECT_EQ(options.get(opt::ticketDate), opt::TicketDate::Today);
    EXPECT_EQ(options.get(opt::steppingSoundWait), opt::SoundWait::NoWait);
    EXPECT_EQ(options.get(opt::announceSoundWait), opt::SoundWait::ToEnd);
    options.set(opt::ticketDate, opt::TicketDate::Fixed);
    EXPECT_EQ(options.value(opt::ticketDateToday), 0);
    EXPECT_EQ(options.value(opt::ticketDateFixed), -1);
    options.setValue(opt::ticketDateOfRoute, -1);
    EXPECT_EQ(options.get(opt::ticketDate), opt::TicketDate::OfRoute);
    // Clearing a button that is not the selected one changes nothing.
    options.setValue(opt::ticketDateFixed, 0);
    EXPECT_EQ(options.get(opt::ticketDate), opt::TicketDate::OfRoute);
    options.setValue(opt::ticketDateOfRoute, 0);
    EXPECT_EQ(options.get(opt::ticketDate), opt::TicketDate::NoneSelected);
    // Groups are independent, even where they share their kind of value.
    options.set(opt::on1PictureSource, opt::PictureSource::UserFile);
    EXPECT_EQ(options.get(opt::offPictureSource), opt::PictureSource::BuiltIn);
    EXPECT_EQ(options.get(opt::on2PictureSource), opt::PictureSource::BuiltIn);
}

}  // namespace
