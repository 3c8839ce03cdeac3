#pragma once

#include "settings/SettingsPorts.h"

class BoardWindow;

// The settings file's hold on the board window: its place.
class BoardSettingsLink : public settings::BoardPlacement {
  public:
    explicit BoardSettingsLink(BoardWindow& board) : board_(board) {}

    settings::BoardPosition boardPosition() const override;
    void placeBoard(const settings::BoardPosition& at) override;

  private:
    BoardWindow& board_;
};
