#pragma once

#include <QPoint>

#include "settings/SettingsPorts.h"

class Operation;

namespace settings {

// Where a window is, in pixels: its frame's top left corner.
class WindowPlace {
  public:
    virtual ~WindowPlace() = default;
    virtual QPoint topLeft() const = 0;
    virtual void moveTo(QPoint topLeft) = 0;
};

// A place kept as data, for a panel that has no window (tools, tests).
class KeptPlace : public WindowPlace {
  public:
    QPoint topLeft() const override { return at_; }
    void moveTo(QPoint topLeft) override { at_ = topLeft; }

  private:
    QPoint at_;
};

// The control panel's share of the settings file, read from and given to the
// operation's state (scroll settings, front panel, late-night and preview
// toggles); only the window's place goes to the panel itself. Giving it back
// runs the operation's actions in the order the panel's controls took them
// and fails on the first value out of its range, keeping what came before.
class PanelStateSettings : public ControlPanelSettings {
  public:
    PanelStateSettings(Operation& operation, WindowPlace& place)
        : operation_(operation), place_(place) {}

    PanelSettings panelSettings() const override;
    void restorePanelSettings(const PanelSettings& info) override;

  private:
    Operation& operation_;
    WindowPlace& place_;
};

}  // namespace settings
