/*
 * Puts the BoardLook interface in front of one board window, so that label, digit and strip
 * options can be applied through it.
 */
#pragma once

#include "settings/ApplyOptions.h"

class BoardWindow;

// Applying the options, on the board window itself.
class BoardWindowLook : public BoardLook {
  public:
    explicit BoardWindowLook(BoardWindow& board) : board_(board) {}

    void setLabelsVisible(bool visible) override;
    void numberLabels(int16_t style, int16_t zeroPad) override;
    void setLabelColour(uint32_t colour) override;
    void setDigitColours(uint32_t back, uint32_t unlit, uint32_t lit) override;
    void setStripColours(uint32_t back, uint32_t fore) override;
    void setStripFont(int16_t fontMode, bool bold) override;

  private:
    // Held by reference and not owned: the window must outlive this object.
    BoardWindow& board_;
};
