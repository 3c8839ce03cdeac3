/*
 * Carries the board window's left and top between the settings' FormInfo and the window's own
 * type.
 */
#include "app/IniLink.h"

#include "ui/BoardWindow.h"

settings::FormInfo BoardSettingsLink::GetFormInfo() const {
    const BoardWindow::FormInfo info = board_.GetFormInfo();
    return {info.left, info.top};
}

void BoardSettingsLink::SetFormInfo(const settings::FormInfo& info) {
    board_.SetFormInfo({info.left, info.top});
}
