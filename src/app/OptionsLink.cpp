/*
 * Passes backlight choices to the control panel; without a panel, index 0 counts as selected.
 */
#include "app/OptionsLink.h"

#include "route/frmCtl.h"

bool PanelBacklight::backlightSelected(int index) const {
    return panel_ ? panel_->backlightSelected(index) : index == 0;
}

void PanelBacklight::Option4_Click(int16_t index) {
    if (panel_) panel_->Option4_Click(index);
}
