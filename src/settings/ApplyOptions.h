#pragma once

#include <cstdint>

#include "core/BacklightMode.h"

class OptionsModel;

// What applying the options writes on the board window.
class BoardLook {
  public:
    virtual ~BoardLook() = default;
    virtual void setLabelsVisible(bool visible) = 0;
    // The label texts in one of the twelve styles; reports its own failures.
    virtual void numberLabels(int16_t style, int16_t zeroPad) = 0;
    virtual void setLabelColour(uint32_t colour) = 0;
    // Every fare cell and both clock groups.
    virtual void setDigitColours(uint32_t back, uint32_t unlit, uint32_t lit) = 0;
    virtual void setStripColours(uint32_t back, uint32_t fore) = 0;
    virtual void setStripFont(int16_t fontMode, bool bold) = 0;
};

namespace ApplyOptions {

// Carries the options that change the board's look onto the board, ending
// with the backlight refresh.
void applyOptions(const OptionsModel& options, BoardLook& board, BacklightSwitch& backlight);

// 0 when OFF is selected, else 1 when ON1 is, else 2.
int16_t backlightIndex(const BacklightSwitch& backlight);

// The switch run again for the selected mode, so changed picture or colour
// options show at once.
void refreshBacklight(BacklightSwitch& backlight);

}  // namespace ApplyOptions
