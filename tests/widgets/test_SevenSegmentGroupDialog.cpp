/*
 * Opens the digit settings dialog without running it modally and checks the values it takes in and
 * gives back. The constructor gets the digit count and the settings, the digit count sets the
 * ranges of the boxes, and settings() reads the choice back.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QSpinBox>

#include "platform/dialogs/DigitSettingsDialog.h"

namespace {

TEST(DigitSettingsDialog, ShowsTheGivenSettingsWithinTheGroupsDigits) {
    // The settings are given as zero mode, shift and zero fill. Four digits allow a shift up to 3
    // and a fill up to 4.
    DigitSettingsDialog dlg(nullptr, 4, {2, 1, 3});
    EXPECT_EQ(dlg.zeroModeButtons()->checkedId(), 2);
    EXPECT_EQ(dlg.shiftBox()->minimum(), 0);
    EXPECT_EQ(dlg.shiftBox()->maximum(), 3);
    EXPECT_EQ(dlg.fillZeroBox()->maximum(), 4);
    EXPECT_EQ(dlg.shiftBox()->value(), 1);
    EXPECT_EQ(dlg.fillZeroBox()->value(), 3);
    ASSERT_EQ(dlg.zeroModeButtons()->buttons().size(), 4);
    for (auto* b : dlg.zeroModeButtons()->buttons()) EXPECT_FALSE(b->text().isEmpty());
}

TEST(DigitSettingsDialog, SaysTheChoiceIsForAllCellsAndThatAShiftCutsLeadingDigits) {
    DigitSettingsDialog dlg(nullptr, 4, {0, 0, 0});
    const auto* notes = dlg.findChild<QLabel*>("lblNotes");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->text().contains("60 個の表示すべて"));
    EXPECT_TRUE(notes->text().contains("上の桁が表示からはみ出して欠けます"));
    dlg.show();
    EXPECT_TRUE(notes->isVisible());
    // The label has its real height only once the dialog is shown.
    EXPECT_GE(notes->height(), 2 * notes->fontMetrics().height());  // wrapped, not cut
}

TEST(DigitSettingsDialog, HandsBackTheEditedSettings) {
    DigitSettingsDialog dlg(nullptr, 4, {0, 0, 0});
    dlg.zeroModeButtons()->button(3)->click();
    dlg.shiftBox()->setValue(9);  // the box keeps to 0 .. digits - 1
    dlg.fillZeroBox()->setValue(2);
    const auto s = dlg.settings();
    EXPECT_EQ(s.zeroMode, 3);
    EXPECT_EQ(s.shift, 3);
    EXPECT_EQ(s.fillZero, 2);
}

TEST(DigitSettingsDialog, ZeroModeOutsideTheButtonsIsKept) {
    DigitSettingsDialog dlg(nullptr, 2, {-2, 0, 0});
    // A checked id of -1 means no button is selected, so settings() has to return the -2 it was
    // given.
    EXPECT_EQ(dlg.zeroModeButtons()->checkedId(), -1);
    EXPECT_EQ(dlg.settings().zeroMode, -2);
}

TEST(DigitSettingsDialog, DegenerateDigitCountGivesEmptyRanges) {
    // Zero digits would put the largest shift at -1; both boxes must settle on 0.
    DigitSettingsDialog dlg(nullptr, 0, {0, 5, 5});
    EXPECT_EQ(dlg.settings().shift, 0);
    EXPECT_EQ(dlg.settings().fillZero, 0);
}

}  // namespace
