#pragma once

#include "settings/IniPorts.h"

class BoardWindow;

// The settings file's hold on the board window: its place.
class BoardSettingsLink : public settings::BoardPlacement {
  public:
    explicit BoardSettingsLink(BoardWindow& board) : board_(board) {}

    settings::FormInfo GetFormInfo() const override;
    void SetFormInfo(const settings::FormInfo& info) override;

  private:
    BoardWindow& board_;
};
