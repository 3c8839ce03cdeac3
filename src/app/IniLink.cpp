#include "app/IniLink.h"

#include "ui/BoardWindow.h"
#include "ui/OptionsDialog.h"

settings::FormInfo BoardSettingsLink::GetFormInfo() const {
    const BoardWindow::FormInfo info = board_.GetFormInfo();
    return {info.left, info.top};
}

void BoardSettingsLink::SetFormInfo(const settings::FormInfo& info) {
    board_.SetFormInfo({info.left, info.top});
}

void OptionDialogHandlers::refreshBacklight() { dialog_.refreshBacklight(); }

// The result is not used: a plug-in that does not load leaves the page empty.
void OptionDialogHandlers::SetPlgin(const QString& fileName) { dialog_.SetPlgin(fileName); }

void OptionDialogHandlers::applyOptions() { dialog_.applyOptions(); }
