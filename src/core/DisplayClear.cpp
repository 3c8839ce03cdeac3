#include "core/DisplayClear.h"

#include "core/DisplayPorts.h"
#include "core/PanelPorts.h"

void DisplayClear::set(bool on) {
    if (on) {
        p_.strip.showName(QString());
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.lightAll(i, false);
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
