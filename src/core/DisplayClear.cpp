/*
 * Blanks or restores the board and its controls; when restoring, the current stop is shown last,
 * once the controls are enabled and the cleared flag is off.
 */
#include "core/DisplayClear.h"

#include "core/BoardState.h"
#include "core/OperationState.h"

void DisplayClear::set(bool on) {
    OperationState& s = p_.state;
    if (on) {
        p_.board.showName(QString());
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.board.lightAll(i, false);
        p_.board.clearClock();
        s.setEntryEnabled(false);
        s.setStepEnabled(false);
        s.setAnnouncementsEnabled(false);
        s.setDisplayCleared(true);
        return;
    }
    s.setEntryEnabled(true);
    s.setStepEnabled(true);
    // Without a speechAvailable callback the announcements stay disabled.
    s.setAnnouncementsEnabled(p_.speechAvailable && p_.speechAvailable());
    s.setDisplayCleared(false);
    if (p_.showCurrentStop) p_.showCurrentStop();
}
