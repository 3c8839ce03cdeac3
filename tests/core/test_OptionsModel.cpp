/*
 * Checks the option keys and the model that holds their values. A key carries a field number, a
 * control name and a kind, and the model keeps one stored value or text for it, reachable in raw
 * form through value and setValue or in typed form through get and set. Option buttons work in
 * groups where selecting one clears the rest. The tests pin the start values, what is refused and
 * with which kind of exception, and which changes are signalled.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <set>

#include "core/OptionsModel.h"
#include "platform/Failure.h"
#include "support/TestServices.h"

namespace {

// Each test starts from a new model, so the start values hold again whatever another test has set.
struct OptionsModelTest : ::testing::Test {
    FakeClock clock;
    OptionsModel model{clock};
};

TEST(OptionKeys, FieldAndRestoreOrdersNameEveryOptionOnce) {
    ASSERT_EQ(opt::fieldOrder().size(), 61u);
    std::set<QString> names;
    for (size_t i = 0; i < opt::fieldOrder().size(); ++i) {
        const opt::Key* k = opt::fieldOrder()[i];
        // Field numbers are the position plus one: position 0 has field 1 and position 60 has
        // field 61. The two must stay in step, because byField finds a key by this number.
        EXPECT_EQ(k->field, static_cast<int>(i) + 1);
        EXPECT_EQ(opt::byField(k->field), k);
        names.insert(QString::fromLatin1(k->control));
    }
    // A set drops duplicates, so 61 names here mean that no two options share a control name.
    EXPECT_EQ(names.size(), 61u);
    // Fields 0 and 62 lie just outside the range 1 to 61 and give null instead of a key, so a
    // caller with an unchecked number has to test the result.
    EXPECT_EQ(opt::byField(0), nullptr);
    EXPECT_EQ(opt::byField(62), nullptr);

    // The restore order differs where click handlers need earlier values.
    std::vector<QString> restored;
    for (const opt::Key* k : opt::restoreOrder()) restored.push_back(k->control);
    ASSERT_EQ(restored.size(), 61u);
    // Gives the position of a control in the restore order; a name that is not in the list gives
    // 61, one past the last position.
    auto at = [&](const char* c) {
        return std::find(restored.begin(), restored.end(), QString(c)) - restored.begin();
    };
    EXPECT_LT(at("Option6(1)"), at("Option2(0)"));
    EXPECT_LT(at("Option7(1)"), at("Option2(2)"));
    EXPECT_LT(at("txtSelectPanel(2)"), at("Command8(0)"));
    EXPECT_EQ(restored.back(), "Label10");
}

TEST_F(OptionsModelTest, StartValues) {
    struct Case {
        const opt::Key& key;
        int value;
    };
    // The stored form depends on the kind. A selected option button holds -1 and a cleared one 0,
    // a ticked check box holds 1, and a list holds its position from 0, or -1 when nothing is
    // selected, as stripFont does at the start.
    const Case cases[] = {
        {opt::labelsShown, 1},
        {opt::labelColourOff, 0xFFFFFF},
        {opt::labelColourOn1, 0xC0FFC0},
        {opt::labelColourOn2, 0xC0FFC0},
        {opt::labelStyle, 0},
        {opt::labelZeroPad, 0},
        {opt::builtInPictures, -1},
        {opt::picturesEach, 0},
        {opt::offBuiltInPicture, -1},
        {opt::offUserPicture, 0},
        {opt::on1BuiltInPicture, -1},
        {opt::on1UserPicture, 0},
        {opt::on2BuiltInPicture, -1},
        {opt::on2UserPicture, 0},
        {opt::digitBackColour, 0x808080},
        {opt::digitUnlitColour, 0x969696},
        {opt::digitLitColour, 0x72D2F8},
        {opt::showStopInCell, 0},
        {opt::stopCell, 0},
        {opt::stopCountFromZero, 0},
        {opt::shownColumn, 0},
        {opt::stripBackColour, 0x808080},
        {opt::stripDotColour, 0x00FFFF},
        {opt::stripFont, -1},
        {opt::stripBold, 0},
        {opt::oneSteppingSound, -1},
        {opt::steppingSoundByColumn, 0},
        {opt::waitForSteppingSound, 0},
        {opt::steppingSoundNoWait, -1},
        {opt::steppingSoundColumn, 0},
        {opt::alwaysFirstAnnounceSound, -1},
        {opt::announceSoundByFlag, 0},
        {opt::waitForAnnounceSound, -1},
        {opt::announceSoundNoWait, 0},
        {opt::ticketPreview, 0},
        {opt::ticketDateToday, -1},
        {opt::ticketDateOfRoute, 0},
        {opt::ticketDateFixed, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(model.value(c.key), c.value) << c.key.control;
    for (const opt::Key* k : opt::fieldOrder()) {
        // The fixed ticket date is left out because it is the one text that starts filled; it is
        // checked on its own below.
        if (k->kind == opt::Kind::Text && *k != opt::ticketFixedDate) {
            EXPECT_TRUE(model.text(*k).isEmpty()) << k->control;
        }
    }
    EXPECT_EQ(model.get(opt::ticketFixedDate), "2024/12/19");
    for (uint32_t c : model.customColours()) EXPECT_EQ(c, 0u);
}

TEST_F(OptionsModelTest, TypedAccessReadsAndWritesTheStoredForm) {
    model.set(opt::showStopInCell, true);
    model.set(opt::ticketDate, opt::TicketDate::Fixed);
    model.set(opt::shownColumn, 149);
    model.set(opt::stripDotColour, 0x123456u);
    model.set(opt::routeSetSound, "音.wav");
    EXPECT_EQ(model.value(opt::showStopInCell), 1);
    // The typed choice is stored in the buttons of its group, so choosing Fixed puts -1 into that
    // button.
    EXPECT_EQ(model.value(opt::ticketDateFixed), -1);
    // The list number is the position plus one: 149 becomes 150, and -1 for nothing selected
    // becomes 0, as checked for stripFont below.
    EXPECT_EQ(model.listNumber(opt::shownColumn), 150);
    EXPECT_EQ(model.get(opt::stripDotColour), 0x123456u);
    EXPECT_EQ(model.text(opt::routeSetSound), "音.wav");
    model.setValue(opt::showStopInCell, 0);
    EXPECT_FALSE(model.get(opt::showStopInCell));
    model.set(opt::stripFont, -1);
    EXPECT_EQ(model.listNumber(opt::stripFont), 0);

    // Texts and numbers are not interchangeable through the stored form.
    EXPECT_THROW(model.setValue(opt::ticketFixedDate, 1), std::logic_error);
    EXPECT_THROW(model.setText(opt::labelsShown, "1"), std::logic_error);
}

TEST_F(OptionsModelTest, ListEntries) {
    const QStringList styles = opt::entries(opt::labelStyle);
    ASSERT_EQ(styles.size(), 12);
    EXPECT_EQ(styles[0], "1,2,3... 60 （既定の表示）");
    EXPECT_EQ(styles[1], "0,1,2... 59");
    EXPECT_EQ(styles[2], "「なし」、1,2... 59");
    EXPECT_EQ(styles[11], "(無地)、2,3... 60");

    for (const opt::ListKey* cellList :
         {&opt::stopCell, &opt::ticketCell, &opt::routeCell, &opt::columnCell}) {
        const QStringList cells = opt::entries(*cellList);
        ASSERT_EQ(cells.size(), 60);
        EXPECT_EQ(cells.first(), "1");
        EXPECT_EQ(cells.last(), "60");
    }
    for (const opt::ListKey* columnList : {&opt::shownColumn, &opt::steppingSoundColumn}) {
        const QStringList columns = opt::entries(*columnList);
        // Positions 0 to 149 stand for columns 1 to 150, so the last entry reads "150".
        ASSERT_EQ(columns.size(), 150);
        EXPECT_EQ(columns.last(), "150");
    }
    EXPECT_EQ(opt::entries(opt::stripFont),
              QStringList({"ゴシック体", "明朝体", "漢字はゴシック、それ以外は明朝",
                           "漢字は明朝、それ以外はゴシック", "英数字はゴシック、それ以外は明朝"}));
}

TEST_F(OptionsModelTest, ListPositionOutsideEntriesIsRefused) {
    // Twelve entries have positions 0 to 11, so 12 is the first one too high, and -2 lies below
    // the -1 that means nothing selected.
    for (int bad : {12, -2, 100}) {
        try {
            model.set(opt::labelStyle, bad);
            FAIL() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), 380);
        }
        // The refused value must not be stored, not even for a moment after the throw: the start
        // value 0 is still there.
        EXPECT_EQ(model.get(opt::labelStyle), 0);
    }
    model.set(opt::labelStyle, 11);
    EXPECT_EQ(model.get(opt::labelStyle), 11);
    // The kind is right but 3 is not a value the check box can take, hence Failure and not
    // std::logic_error.
    EXPECT_THROW(model.setValue(opt::labelsShown, 3), Failure);
}

TEST_F(OptionsModelTest, OptionButtonGroups) {
    // Selecting one clears the others of its group only.
    model.set(opt::ticketDate, opt::TicketDate::Fixed);
    for (const opt::OptionKey* k : opt::membersOf(opt::Group::TicketDate))
        EXPECT_EQ(model.value(*k), *k == opt::ticketDateFixed ? -1 : 0) << k->control;

    // Option2(0/1) and Option2(2/3) lie in different frames: separate groups.
    model.set(opt::steppingSoundRule, opt::SoundRule::ByValue);
    EXPECT_EQ(model.value(opt::oneSteppingSound), 0);
    // The announcement group has to keep its start choice although the stepping group has just
    // changed.
    EXPECT_EQ(model.get(opt::announceSoundRule), opt::SoundRule::Always);

    // Clearing leaves a group with none selected; the later selection wins.
    model.set(opt::ticketDate, opt::TicketDate::NoneSelected);
    for (const opt::OptionKey* k : opt::membersOf(opt::Group::TicketDate))
        EXPECT_EQ(model.value(*k), 0) << k->control;
    model.set(opt::pictureSetting, opt::PictureSetting::BuiltIn);
    model.set(opt::pictureSetting, opt::PictureSetting::PerMode);
    EXPECT_EQ(model.value(opt::builtInPictures), 0);
    EXPECT_EQ(model.value(opt::picturesEach), -1);

    // A value the group does not have is refused and changes nothing.
    for (int bad : {-1, 3})
        EXPECT_THROW(model.setChoice(opt::Group::SteppingWait, bad), std::logic_error) << bad;
    // Group::None has no choices at all, so even 0 is refused.
    EXPECT_THROW(model.setChoice(opt::Group::None, 0), std::logic_error);
    EXPECT_EQ(model.get(opt::steppingSoundWait), opt::SoundWait::NoWait);
}

TEST_F(OptionsModelTest, ChangesAreSignalledOncePerKeyThatChanged) {
    QSignalSpy spy(&model, &OptionsModel::changed);
    model.set(opt::steppingSoundWait, opt::SoundWait::ToEnd);  // clears Option6(1)
    model.set(opt::steppingSoundWait, opt::SoundWait::ToEnd);  // no change
    model.set(opt::fareFolder, "運賃");
    std::vector<int> changed;
    // The first argument of the signal is the field number of the changed key.
    for (const auto& args : spy) changed.push_back(args.at(0).toInt());
    // The button that is cleared reports first and the selected one second. Repeating the same
    // choice adds nothing, so three signals come from three calls.
    EXPECT_EQ(changed, (std::vector<int>{opt::steppingSoundNoWait.field,
                                         opt::waitForSteppingSound.field, opt::fareFolder.field}));
}

TEST_F(OptionsModelTest, CustomColoursAreOwnedAndSignalled) {
    QSignalSpy spy(&model, &OptionsModel::customColoursChanged);
    model.setCustColor(16, 0x0000FF);
    // The same colour again is no change and sends no signal.
    model.setCustColor(16, 0x0000FF);
    EXPECT_EQ(model.customColours()[16], 0x0000FFu);
    OptionsModel::CustomColours all{};
    all.fill(0x111111);
    model.setCustomColours(all);
    EXPECT_EQ(model.customColours(), all);
    // One signal for the single colour and one for replacing the whole array, however many entries
    // differ.
    EXPECT_EQ(spy.count(), 2);
    // Index 16 was accepted above, so 17 is the first one past the end.
    EXPECT_THROW(model.setCustColor(17, 0), Failure);
}

}  // namespace
