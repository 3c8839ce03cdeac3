/*
 * Pushes the look options from the model to the board, one group at a time, and then runs the
 * backlight switch again. The selected backlight mode decides both the label colour and the mode
 * that is switched to, and nothing is kept between calls.
 */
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
    // Any value but 0 shows the labels, so a greyed check box (2) counts here, unlike for the bold
    // font below.
    board.setLabelsVisible(o.value(opt::labelsShown) != 0);
    board.numberLabels(static_cast<int16_t>(o.get(opt::labelStyle)),
                       static_cast<int16_t>(o.value(opt::labelZeroPad)));

    // One test after the other: the last that holds wins.
    uint32_t label = 0;
    if (backlight.backlightSelected(0)) label = o.get(opt::labelColourOff);
    if (backlight.backlightSelected(1)) label = o.get(opt::labelColourOn1);
    if (backlight.backlightSelected(2)) label = o.get(opt::labelColourOn2);
    board.setLabelColour(label);

    board.setDigitColours(o.get(opt::digitBackColour), o.get(opt::digitUnlitColour),
                          o.get(opt::digitLitColour));
    board.setStripColours(o.get(opt::stripBackColour), o.get(opt::stripDotColour));
    // Exactly 1 is bold (a greyed check box is not).
    board.setStripFont(static_cast<int16_t>(o.get(opt::stripFont)), o.value(opt::stripBold) == 1);
    refreshBacklight(backlight);
}

}  // namespace ApplyOptions
