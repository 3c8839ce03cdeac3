#include "app/IniLink.h"

#include "board/Form1.h"
#include "settings/frmOption.h"

K_Degit& BoardSettingsLink::cell(int index) { return board_.Degit(index); }

K_Degit& BoardSettingsLink::clockDigit(int index) { return board_.TimeDegit(index); }

ChimeiCtl_A& BoardSettingsLink::strip() { return board_.ChimeiCtl(); }

settings::FormInfo BoardSettingsLink::GetFormInfo() const {
    const Form1::FormInfo info = board_.GetFormInfo();
    return {info.left, info.top};
}

void BoardSettingsLink::SetFormInfo(const settings::FormInfo& info) {
    board_.SetFormInfo({info.left, info.top});
}

void OptionDialogHandlers::refreshBacklight() { dialog_.refreshBacklight(); }

// The result is not used: a plug-in that does not load leaves the page empty.
void OptionDialogHandlers::SetPlgin(const QString& fileName) { dialog_.SetPlgin(fileName); }

void OptionDialogHandlers::SetProp() { dialog_.SetProp(); }
