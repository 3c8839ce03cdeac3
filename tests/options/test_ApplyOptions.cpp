/*
 * Options are set in the model, applied through the dialog or the free function, and read back as
 * the fixture's list of calls. A full application gives seven lines in a fixed order: visible,
 * style, label, digits, strip, font, backlight. Tests that look at one line rely on those
 * positions, so they empty the list before each further application.
 */
#include "OptionDialogFixture.h"

using ApplyOptions::applyOptions;

// The colours differ from each other in every byte, so two swapped arguments would show in the
// text. The label takes the OFF colour because the fixture starts with the first backlight button
// selected.
TEST_F(OptionDialogTest, SetPropCarriesTheBoardOptionsInItsOrder) {
    options.set(opt::labelsShown, false);
    options.set(opt::labelStyle, 5);
    options.set(opt::labelZeroPad, true);
    options.set(opt::labelColourOff, 0x0000FFu);
    options.set(opt::digitBackColour, 0x010203u);
    options.set(opt::digitUnlitColour, 0x040506u);
    options.set(opt::digitLitColour, 0x070809u);
    options.set(opt::stripBackColour, 0x0A0B0Cu);
    options.set(opt::stripDotColour, 0x0D0E0Fu);
    options.set(opt::stripFont, 4);
    options.set(opt::stripBold, true);
    dialog.applyOptions();
    EXPECT_EQ(look.calls,
              (QStringList{"visible 0", "style 5 1", "label 0000ff", "digits 010203 040506 070809",
                           "strip 0a0b0c 0d0e0f", "font 4 1", "backlight 0"}));
}

TEST_F(OptionDialogTest, SetPropWithoutASettingsFile) {
    applyOptions(options, look, backlight);
    // No font option chosen hands -1 to the strip; labels shown in the default style.
    EXPECT_EQ(look.calls,
              (QStringList{"visible 1", "style 0 0", "label ffffff", "digits 808080 969696 72d2f8",
                           "strip 808080 00ffff", "font -1 0", "backlight 0"}));
}

TEST_F(OptionDialogTest, LabelColourAndBacklightFollowThePanelsButtons) {
    options.set(opt::labelColourOff, 0x000001u);
    options.set(opt::labelColourOn1, 0x000002u);
    options.set(opt::labelColourOn2, 0x000003u);
    struct Case {
        std::array<bool, 3> selected;
        const char* label;
        int backlight;
    };
    // The label tests run one after the other, the last that holds winning;
    // the refresh takes the first selected, else ON2.
    const Case cases[] = {
        {{true, false, false}, "label 000001", 0}, {{false, true, false}, "label 000002", 1},
        {{false, false, true}, "label 000003", 2}, {{false, false, false}, "label 000000", 2},
        {{true, true, false}, "label 000002", 0},
    };
    for (const Case& c : cases) {
        // Without this, index 2 would still read the label line of the first case. In the last
        // case OFF and ON1 are both selected: the label ends on ON1's 000002, while the backlight
        // stops at the first selected, 0.
        look.calls.clear();
        backlight.selected = c.selected;
        applyOptions(options, look, backlight);
        EXPECT_EQ(look.calls[2], c.label);
        EXPECT_EQ(look.calls.last(), QString("backlight %1").arg(c.backlight));
        EXPECT_EQ(ApplyOptions::backlightIndex(backlight), c.backlight);
    }
}

TEST_F(OptionDialogTest, BoldOnlyForAFullCheck) {
    for (auto [value, bold] : {std::pair{0, false}, {1, true}, {2, false}}) {
        look.calls.clear();
        // Stored as a raw number, since the greyed state 2 does not fit the true or false that set
        // takes elsewhere for this option. Of 0, 1 and 2, just 1 gives "font -1 1".
        options.setValue(opt::stripBold, value);
        applyOptions(options, look, backlight);
        EXPECT_EQ(look.calls[5], QString("font -1 %1").arg(bold)) << value;
    }
    // A greyed labels box still shows the labels.
    look.calls.clear();
    options.setValue(opt::labelsShown, 2);
    applyOptions(options, look, backlight);
    EXPECT_EQ(look.calls[0], "visible 1");
}

TEST_F(OptionDialogTest, RefreshingTheBacklightSwitchesOnlyTheBacklight) {
    backlight.selected = {false, true, false};
    dialog.refreshBacklight();
    // Comparing the whole list, not its last line, shows that no board call was made.
    EXPECT_EQ(look.calls, QStringList{"backlight 1"});
}
