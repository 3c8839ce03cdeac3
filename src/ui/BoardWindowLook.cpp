/*
 * Passes look options to where the board keeps them. Label visibility goes through the BoardState,
 * whose signal makes the window show or hide its labels; digit and strip settings go straight to
 * the parts the window paints.
 */
#include "ui/BoardWindowLook.h"

#include "core/BoardState.h"
#include "ui/Backlight.h"
#include "ui/BoardSetup.h"
#include "ui/BoardWindow.h"

void BoardWindowLook::setLabelsVisible(bool visible) { board_.state().setLabelsVisible(visible); }

void BoardWindowLook::numberLabels(int16_t style, int16_t zeroPad) {
    BoardSetup::numberLabels(board_, style, zeroPad);
}

void BoardWindowLook::setLabelColour(uint32_t colour) { Backlight::setLabelColour(board_, colour); }

void BoardWindowLook::setDigitColours(uint32_t back, uint32_t unlit, uint32_t lit) {
    const auto paint = [&](DigitRow& d) {
        d.setBackColor(back);
        d.setUnlitColor(unlit);
        d.setLitColor(lit);
    };
    // Starts at 1 because cell 0 is the hidden template, which keeps its own colours; the last
    // index is kCellCount itself, 60.
    for (int i = 1; i <= BoardLayout::kCellCount; ++i) paint(board_.cell(i));
    // The clock takes the cells' colours whether it is shown or not.
    for (int i = 0; i < 2; ++i) paint(board_.clockDigits(i));
}

void BoardWindowLook::setStripColours(uint32_t back, uint32_t fore) {
    board_.strip().setBackColor(back);
    board_.strip().setForeColor(fore);
}

void BoardWindowLook::setStripFont(int16_t fontMode, bool bold) {
    board_.strip().setFontMode(fontMode);
    board_.strip().setFontBold(bold);
}
