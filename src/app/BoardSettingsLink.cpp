/*
 * Copies left and top, in twips, between the settings' position type and the board window's.
 */
#include "app/BoardSettingsLink.h"

#include "ui/BoardWindow.h"

settings::BoardPosition BoardSettingsLink::boardPosition() const {
    const BoardWindow::TwipsPosition at = board_.positionInTwips();
    return {at.left, at.top};
}

void BoardSettingsLink::placeBoard(const settings::BoardPosition& at) {
    board_.moveToTwips({at.left, at.top});
}
