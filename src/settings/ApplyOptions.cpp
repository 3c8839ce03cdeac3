#include "settings/ApplyOptions.h"

#include "core/OptionsModel.h"

namespace ApplyOptions {

int16_t backlightIndex(const BacklightSwitch& backlight) {
    if (backlight.backlightSelected(0)) return 0;
    if (backlight.backlightSelected(1)) return 1;
    return 2;
}

void refreshBacklight(BacklightSwitch& backlight) { backlight.switchTo(backlightIndex(backlight)); }

void applyOptions(const OptionsModel& o, BoardLook& board, BacklightSwitch& backlight) {
    board.setLabelsVisible(o.value(opt::Check1) != 0);
    board.numberLabels(static_cast<int16_t>(o.get(opt::Combo2)),
                       static_cast<int16_t>(o.value(opt::Check2)));

    // One test after the other: the last that holds wins.
    uint32_t label = 0;
    if (backlight.backlightSelected(0)) label = o.get(opt::Command5_0);
    if (backlight.backlightSelected(1)) label = o.get(opt::Command5_1);
    if (backlight.backlightSelected(2)) label = o.get(opt::Command5_2);
    board.setLabelColour(label);

    board.setDigitColours(o.get(opt::Command8_0), o.get(opt::Command8_1), o.get(opt::Command8_2));
    board.setStripColours(o.get(opt::Command9_0), o.get(opt::Command9_1));
    // Exactly 1 is bold (a greyed check box is not).
    board.setStripFont(static_cast<int16_t>(o.get(opt::Combo3)), o.value(opt::Check4) == 1);
    refreshBacklight(backlight);
}

}  // namespace ApplyOptions
