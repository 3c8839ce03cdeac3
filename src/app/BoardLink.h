#pragma once

#include "core/PanelPorts.h"

class BoardWindow;

// The control panel's hold on the board window.
class BoardLink : public BoardWindowControl {
  public:
    explicit BoardLink(BoardWindow& board) : board_(board) {}

    void setCaption(const QString& caption) override;
    void setBoardEnabled(bool enabled) override;

  private:
    BoardWindow& board_;
};
