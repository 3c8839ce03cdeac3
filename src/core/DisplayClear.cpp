#include "core/DisplayClear.h"

#include "core/DisplayPorts.h"
#include "core/PanelPorts.h"

void DisplayClear::Check1_Click(bool on) {
    if (on) {
        p_.strip.SetChimei(QString());
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.ResetDegit(i, false);
        p_.board.clearClock();
        if (p_.setPanelControlsEnabled) p_.setPanelControlsEnabled(false);
        if (p_.setAnnouncementsEnabled) p_.setAnnouncementsEnabled(false);
        return;
    }
    if (p_.setPanelControlsEnabled) p_.setPanelControlsEnabled(true);
    if (p_.setAnnouncementsEnabled)
        p_.setAnnouncementsEnabled(p_.speechAvailable && p_.speechAvailable());
    if (p_.showCurrentStop) p_.showCurrentStop();
}
