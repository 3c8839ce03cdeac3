#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "settings/SettingsPorts.h"
#include "ui/OptionsDialog.h"

// The options dialog, built at its first opening. Until then what giving the
// options back sets off in it goes to the model, the board and the preview
// directly: the dialog is a view on the options, and built late it shows them.
class OptionsDialogHost : public settings::OptionRestoreHandlers {
  public:
    // `built` runs once, with the dialog just made.
    OptionsDialogHost(OptionDialogPorts ports, std::function<void(OptionsDialog&)> built);
    ~OptionsDialogHost() override;

    // The dialog, built now if it is not yet.
    OptionsDialog& dialog();
    bool isBuilt() const { return dialog_ != nullptr; }
    // Page 5's plug-in host, once the control panel's preview exists.
    void attachTicketPage(TicketPagePorts ports);
    // Readies what the first opening draws (its first page's glyphs), if not built yet.
    void warmFirstOpening();

    void refreshBacklight() override;
    void loadTicketPlugin(const QString& fileName) override;
    void applyOptions() override;

  private:
    OptionDialogPorts ports_;
    std::function<void(OptionsDialog&)> built_;
    std::optional<TicketPagePorts> ticketPage_;
    std::unique_ptr<OptionsDialog> dialog_;
};
