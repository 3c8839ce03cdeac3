/*
 * Stands in for the options dialog until dialog() first builds it. Ticket page ports that arrive
 * earlier are kept and attached at the build, and a plug-in loaded meanwhile goes straight to the
 * preview.
 */
#include "app/OptionsDialogHost.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "settings/ApplyOptions.h"

OptionsDialogHost::OptionsDialogHost(OptionDialogPorts ports,
                                     std::function<void(OptionsDialog&)> built)
    : ports_(ports), built_(std::move(built)) {}

OptionsDialogHost::~OptionsDialogHost() = default;

OptionsDialog& OptionsDialogHost::dialog() {
    if (dialog_) return *dialog_;
    dialog_ = std::make_unique<OptionsDialog>(ports_);
    // The page is attached before its plug-in is shown and before built_ runs, so the callback
    // gets a complete dialog.
    if (ticketPage_) {
        dialog_->attachTicketPage(*ticketPage_);
        // The plug-in the preview was given at the load, shown on its page.
        dialog_->page5()->showPluginOf(ports_.options.get(opt::ticketPlugin));
    }
    if (built_) built_(*dialog_);
    return *dialog_;
}

void OptionsDialogHost::attachTicketPage(TicketPagePorts ports) {
    // Stored as a copy before the ports are moved on, for a dialog built later.
    ticketPage_.emplace(ports);
    if (dialog_) dialog_->attachTicketPage(std::move(ports));
}

void OptionsDialogHost::warmFirstOpening() {
    if (!dialog_) OptionsDialog::warmFirstPage();
}

void OptionsDialogHost::refreshBacklight() { ApplyOptions::refreshBacklight(ports_.backlight); }

// The result is not used: a plug-in that does not load leaves the page empty.
void OptionsDialogHost::loadTicketPlugin(const QString& fileName) {
    // With neither a dialog nor ticket ports, the call does nothing.
    if (dialog_)
        dialog_->loadTicketPlugin(fileName);
    else if (ticketPage_)
        TicketOptionsPage::setPreviewPlugin(ticketPage_->library, ticketPage_->preview, fileName);
}

void OptionsDialogHost::applyOptions() {
    ApplyOptions::applyOptions(ports_.options, ports_.board, ports_.backlight);
}
