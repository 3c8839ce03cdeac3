#pragma once

#include <QString>
#include <cstdint>

#include "settings/SettingsBlock.h"

class StopNameStrip;
class SevenSegmentGroup;

// What the settings file reads from and gives back to the windows. The
// composition root hands in the real windows through these.
namespace settings {

// The board window's share: its cells, clock digits, strip and position.
class BoardSettingsTarget {
  public:
    virtual ~BoardSettingsTarget() = default;
    virtual SevenSegmentGroup& cell(int index) = 0;        // 1 to 60
    virtual SevenSegmentGroup& clockDigit(int index) = 0;  // 0 and 1
    virtual StopNameStrip& strip() = 0;
    virtual FormInfo GetFormInfo() const = 0;
    virtual void SetFormInfo(const FormInfo& info) = 0;
};

// The control panel's share. SetCtrlDataInfo fails on a value a control refuses.
class ControlPanelSettings {
  public:
    virtual ~ControlPanelSettings() = default;
    virtual CtrlDataInfo GetCtrlDataInfo() const = 0;
    virtual void SetCtrlDataInfo(const CtrlDataInfo& info) = 0;
};

// What giving the options back sets off beyond the controls' own values:
// the options dialog's and the control panel's handlers, run at their place
// in the restore order.
class OptionRestoreHandlers {
  public:
    virtual ~OptionRestoreHandlers() = default;
    // The panel's backlight switch with the mode now selected, so that the
    // board shows the picture of the restored picture settings.
    virtual void refreshBacklight() = 0;
    // Loads the ticket plug-in named by the restored option; its result is not used.
    virtual void SetPlgin(const QString& fileName) = 0;
    // Applies the options to the board; the last step of a load.
    virtual void SetProp() = 0;
};

}  // namespace settings
