#include "OptionDialogFixture.h"

using ApplyOptions::applyOptions;

TEST_F(OptionDialogTest, SetPropCarriesTheBoardOptionsInItsOrder) {
    options.set(opt::Check1, false);
    options.set(opt::Combo2, 5);
    options.set(opt::Check2, true);
    options.set(opt::Command5_0, 0x0000FFu);
    options.set(opt::Command8_0, 0x010203u);
    options.set(opt::Command8_1, 0x040506u);
    options.set(opt::Command8_2, 0x070809u);
    options.set(opt::Command9_0, 0x0A0B0Cu);
    options.set(opt::Command9_1, 0x0D0E0Fu);
    options.set(opt::Combo3, 4);
    options.set(opt::Check4, true);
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
    options.set(opt::Command5_0, 0x000001u);
    options.set(opt::Command5_1, 0x000002u);
    options.set(opt::Command5_2, 0x000003u);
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
        options.setValue(opt::Check4, value);
        applyOptions(options, look, backlight);
        EXPECT_EQ(look.calls[5], QString("font -1 %1").arg(bold)) << value;
    }
    // A greyed labels box still shows the labels.
    look.calls.clear();
    options.setValue(opt::Check1, 2);
    applyOptions(options, look, backlight);
    EXPECT_EQ(look.calls[0], "visible 1");
}

TEST_F(OptionDialogTest, RefreshingTheBacklightSwitchesOnlyTheBacklight) {
    backlight.selected = {false, true, false};
    dialog.refreshBacklight();
    EXPECT_EQ(look.calls, QStringList{"backlight 1"});
}
