/*
 * Passes look options on to the board window's controls, either through helpers that take the
 * whole board or by calling the controls' setters directly. It keeps no copy of the options.
 */
#include "board/Form1Look.h"

#include "board/Backlight.h"
#include "board/Form1.h"
#include "board/mdl386_000.h"

void Form1Look::setLabelsVisible(bool visible) {
    for (int i = 1; i <= BoardLayout::kCellCount; ++i) board_.lblSeiriNum(i).setVisible(visible);
}

void Form1Look::SeirikenNumSet(int16_t style, int16_t zeroPad) {
    mdl386_000::SeirikenNumSet(board_, style, zeroPad);
}

void Form1Look::setLabelColour(uint32_t colour) { Backlight::setLabelColour(board_, colour); }

void Form1Look::setDigitColours(uint32_t back, uint32_t unlit, uint32_t lit) {
    const auto paint = [&](K_Degit& d) {
        d.setBackColor(back);
        d.setBaseForeColor(unlit);
        d.setDegitForeColor(lit);
    };
    for (int i = 1; i <= BoardLayout::kCellCount; ++i) paint(board_.Degit(i));
    // The clock takes the cells' colours whether it is shown or not.
    for (int i = 0; i < 2; ++i) paint(board_.TimeDegit(i));
}

void Form1Look::setStripColours(uint32_t back, uint32_t fore) {
    // Setting the back colour also stops the strip's scrolling and erases its drawn text; the fore
    // colour only counts for characters drawn afterwards.
    board_.ChimeiCtl().setBackColor(back);
    board_.ChimeiCtl().setForeColor(fore);
}

void Form1Look::setStripFont(int16_t fontMode, bool bold) {
    board_.ChimeiCtl().setFontMode(fontMode);
    board_.ChimeiCtl().setFontBold(bold);
}
