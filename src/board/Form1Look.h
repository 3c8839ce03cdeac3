/*
 * Declares the BoardLook implementation that applies each look option to a Form1 it is given.
 */
#pragma once

#include "settings/ApplyOptions.h"

class Form1;

// Applying the options, on the board window itself.
class Form1Look : public BoardLook {
  public:
    explicit Form1Look(Form1& board) : board_(board) {}

    void setLabelsVisible(bool visible) override;
    void SeirikenNumSet(int16_t style, int16_t zeroPad) override;
    void setLabelColour(uint32_t colour) override;
    void setDigitColours(uint32_t back, uint32_t unlit, uint32_t lit) override;
    void setStripColours(uint32_t back, uint32_t fore) override;
    void setStripFont(int16_t fontMode, bool bold) override;

  private:
    // Held by reference and not owned, so the board must outlive this object.
    Form1& board_;
};
