#pragma once

#include "core/PanelPorts.h"

class BoardWindow;

// The control panel's hold on the board window and its strip.
class BoardLink : public BoardWindowControl, public StripScrollSettings {
  public:
    explicit BoardLink(BoardWindow& board) : board_(board) {}

    void setCaption(const QString& caption) override;
    void setBoardEnabled(bool enabled) override;
    void clearClock() override;
    void setScroll(int16_t speed, int32_t startWaitMs) override;

  private:
    BoardWindow& board_;
};
