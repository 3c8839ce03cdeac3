#pragma once

#include "settings/ApplyOptions.h"

class frmCtl;

// The control panel's backlight buttons as applying the options sees them.
// Until the panel exists, OFF counts as selected, as the panel starts.
class PanelBacklight : public BacklightSwitch {
  public:
    void setPanel(frmCtl* panel) { panel_ = panel; }
    bool backlightSelected(int index) const override;
    void Option4_Click(int16_t index) override;

  private:
    frmCtl* panel_ = nullptr;
};
