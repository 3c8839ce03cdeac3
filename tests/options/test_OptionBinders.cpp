/*
 * Real Qt widgets are bound to an options model, then each side is changed in turn and the other
 * is checked. Binding shows the model's current value at once; after that, user input is stored in
 * the model and model changes reach the widget. The cases that need care are values a widget does
 * not handle plainly: a greyed check box, a radio group with nothing selected, and a cancelled
 * colour choice.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "platform/widgets/BgrColour.h"
#include "support/TestServices.h"
#include "ui/OptionBinders.h"

namespace {

struct OptionBindersTest : ::testing::Test {
    FakeClock clock;
    OptionsModel model{clock};
    // Parent of the widgets in the tests. Those are locals, destroyed before the fixture, so they
    // detach from the frame before it could delete them.
    QWidget frame;
};

TEST_F(OptionBindersTest, CheckBoxFollowsTheModelBothWays) {
    QCheckBox box(&frame);
    opt::bindCheckBox(box, model, opt::labelsShown);
    EXPECT_EQ(box.objectName(), "Check1");
    EXPECT_TRUE(box.isChecked());
    box.click();
    EXPECT_FALSE(model.get(opt::labelsShown));
    model.set(opt::labelsShown, true);
    EXPECT_TRUE(box.isChecked());
    // The model's numbers are not Qt's: 2 is greyed here, while Qt::PartiallyChecked is 1 and
    // Qt::Checked is 2. Casting one to the other would mix up checked and greyed.
    model.setValue(opt::labelsShown, 2);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
}

// A greyed value (2) stays 2 whether the box was checked or not before it.
TEST_F(OptionBindersTest, GreyedValueIsKeptFromEitherState) {
    for (const opt::Key* key : opt::fieldOrder()) {
        if (key->kind != opt::Kind::Check) continue;
        // Both starts matter because Qt counts a greyed box as checked. Going from 0 to 2 flips
        // isChecked, and storing that flag back would turn the 2 into 1; going from 1 to 2 leaves
        // it unchanged.
        for (int before : {0, 1}) {
            SCOPED_TRACE(std::string(key->control) + " from " + std::to_string(before));
            QCheckBox box(&frame);
            model.setValue(*key, before);
            // The cast relies on the kind test above, which has skipped the keys that are not
            // check boxes.
            opt::bindCheckBox(box, model, static_cast<const opt::CheckKey&>(*key));
            model.setValue(*key, 2);
            EXPECT_EQ(model.value(*key), 2);
            EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
            box.click();  // what a click on a greyed box shows, the model holds
            EXPECT_EQ(model.value(*key), box.isChecked() ? 1 : 0);
            EXPECT_NE(box.checkState(), Qt::PartiallyChecked);
        }
    }
}

TEST_F(OptionBindersTest, ButtonGroupShowsTheModelsGroupIncludingNoneSelected) {
    QRadioButton a(&frame), b(&frame), c(&frame);
    QButtonGroup group;
    opt::bindChoice(model, opt::ticketDate,
                    {{&a, opt::TicketDate::Today},
                     {&b, opt::TicketDate::OfRoute},
                     {&c, opt::TicketDate::Fixed}},
                    &group);
    // The index in the control name counts from 0, so the second button gets 1.
    EXPECT_EQ(b.objectName(), "Option4(1)");
    EXPECT_EQ(group.buttons().size(), 3);
    EXPECT_TRUE(a.isChecked());

    c.click();
    EXPECT_EQ(model.get(opt::ticketDate), opt::TicketDate::Fixed);
    EXPECT_FALSE(a.isChecked());

    model.set(opt::ticketDate, opt::TicketDate::OfRoute);
    EXPECT_TRUE(b.isChecked());
    EXPECT_FALSE(c.isChecked());

    // The model allows a group with none selected; the buttons show it.
    model.set(opt::ticketDate, opt::TicketDate::NoneSelected);
    EXPECT_FALSE(a.isChecked() || b.isChecked() || c.isChecked());
    // Qt does not let the checked button of an exclusive group be unchecked, so clearing needs
    // exclusivity off for a moment. Were it left off, later clicks could leave two buttons
    // checked.
    EXPECT_TRUE(group.exclusive());
    a.click();
    EXPECT_EQ(model.get(opt::ticketDate), opt::TicketDate::Today);

    // A button stands for one of the group's values, never for none or one past them.
    QRadioButton other(&frame);
    for (int value : {0, 4})
        EXPECT_THROW(opt::bindChoiceButton(other, model, opt::Group::TicketDate, value, nullptr),
                     std::logic_error)
            << value;
}

TEST_F(OptionBindersTest, LoneOptionButtonsInOneFrameCanAllBeCleared) {
    QRadioButton a(&frame), b(&frame);
    // With no button group passed, the buttons exclude each other through their common parent, and
    // that also blocks unchecking the checked one. Clearing must work here too, and the click
    // afterwards must again leave a single button checked.
    opt::bindChoice(model, opt::announceSoundWait,
                    {{&a, opt::SoundWait::ToEnd}, {&b, opt::SoundWait::NoWait}});
    EXPECT_EQ(a.objectName(), "Option7(0)");
    model.set(opt::announceSoundWait, opt::SoundWait::NoneSelected);
    EXPECT_FALSE(a.isChecked() || b.isChecked());
    b.click();
    EXPECT_EQ(model.get(opt::announceSoundWait), opt::SoundWait::NoWait);
    EXPECT_FALSE(a.isChecked());
}

TEST_F(OptionBindersTest, ComboBoxOffersTheEntriesAndFollowsThePosition) {
    QComboBox combo(&frame);
    opt::bindComboBox(combo, model, opt::stripFont);
    EXPECT_EQ(combo.count(), 5);
    // The model and the combo box both use -1 for no entry chosen, so the position passes between
    // them unchanged, in either direction.
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(3);
    EXPECT_EQ(model.get(opt::stripFont), 3);
    model.set(opt::stripFont, -1);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(OptionBindersTest, ColourButtonShowsTheColourAndAsksTheChooser) {
    QPushButton button(&frame);
    uint32_t offered = 0;
    std::optional<uint32_t> answer = 0x0000FF;
    // The chooser gets the colour now in the model and returns the new one, or an empty optional
    // when cancelled. It captures answer by reference, so resetting answer later changes what the
    // same binding receives.
    opt::bindColourButton(button, model, opt::digitLitColour, [&](uint32_t current) {
        offered = current;
        return answer;
    });
    EXPECT_EQ(button.palette().color(QPalette::Button), fromBgr(0x72D2F8));
    button.click();
    EXPECT_EQ(offered, 0x72D2F8u);
    EXPECT_EQ(model.get(opt::digitLitColour), 0x0000FFu);
    // Colours are held with red in the lowest byte: 0x0000FF shows as red, not blue.
    EXPECT_EQ(button.palette().color(QPalette::Button), QColor(Qt::red));
    answer.reset();  // cancelled
    button.click();
    EXPECT_EQ(model.get(opt::digitLitColour), 0x0000FFu);
}

TEST_F(OptionBindersTest, LineEditAndLabelFollowTheText) {
    QLineEdit edit(&frame);
    QLabel label(&frame);
    opt::bindLineEdit(edit, model, opt::fareFolder);
    opt::bindLabel(label, model, opt::ticketFixedDate);
    EXPECT_EQ(label.text(), "2024/12/19");
    // setText emits textChanged but not textEdited, so this passes only if the binding also takes
    // up text set by code, not typing alone.
    edit.setText("/data/運賃");
    EXPECT_EQ(model.get(opt::fareFolder), "/data/運賃");
    model.set(opt::fareFolder, "x");
    EXPECT_EQ(edit.text(), "x");
    model.set(opt::ticketFixedDate, "2025/01/02");
    EXPECT_EQ(label.text(), "2025/01/02");
}

}  // namespace
