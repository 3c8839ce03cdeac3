#pragma once

#include "settings/ApplyOptions.h"
#include "settings/SettingsPorts.h"

// Stand-ins for the windows when the settings file is used without them (a
// written start-up file, a test of the core's settings).
namespace settings {

// The board is not moved: its position reads as the top left.
class BoardAtTopLeft final : public BoardPlacement {
  public:
    BoardPosition boardPosition() const override { return {}; }
    void placeBoard(const BoardPosition&) override {}
};

// No board to colour.
class NoBoardLook final : public BoardLook {
  public:
    void setLabelsVisible(bool) override {}
    void numberLabels(int16_t, int16_t) override {}
    void setLabelColour(uint32_t) override {}
    void setDigitColours(uint32_t, uint32_t, uint32_t) override {}
    void setStripColours(uint32_t, uint32_t) override {}
    void setStripFont(int16_t, bool) override {}
};

}  // namespace settings
