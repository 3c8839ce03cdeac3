#pragma once

#include "core/PanelPorts.h"

class Form1;

// The control panel's hold on the board window and its strip.
class BoardLink : public BoardWindowControl, public StripScrollSettings {
  public:
    explicit BoardLink(Form1& board) : board_(board) {}

    void setCaption(const QString& caption) override;
    void setBoardEnabled(bool enabled) override;
    void clearClock() override;
    void setScroll(int16_t speed, int32_t startWaitMs) override;

  private:
    Form1& board_;
};
