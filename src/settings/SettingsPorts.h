#pragma once

#include <QString>
#include <cstdint>

#include "settings/SettingsBlock.h"

// What the settings file reads from and gives back besides the options and
// the board's state: the windows' places and the panel's own values. The
// composition root hands them in through these.
namespace settings {

// The board window's position.
class BoardPlacement {
  public:
    virtual ~BoardPlacement() = default;
    virtual BoardPosition boardPosition() const = 0;
    virtual void placeBoard(const BoardPosition& at) = 0;
};

// The control panel's share. restorePanelSettings fails on a value a control refuses.
class ControlPanelSettings {
  public:
    virtual ~ControlPanelSettings() = default;
    virtual PanelSettings panelSettings() const = 0;
    virtual void restorePanelSettings(const PanelSettings& settings) = 0;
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
    virtual void loadTicketPlugin(const QString& fileName) = 0;
    // Applies the options to the board; the last step of a load.
    virtual void applyOptions() = 0;
};

// For a settings file without windows (a written start-up file, the fuzz
// entry): giving the options back sets nothing else off.
class NoRestoreHandlers final : public OptionRestoreHandlers {
  public:
    void refreshBacklight() override {}
    void loadTicketPlugin(const QString&) override {}
    void applyOptions() override {}
};

}  // namespace settings
