#pragma once

#include "settings/IniPorts.h"

class BoardWindow;
class OptionsDialog;

// The settings file's hold on the board window: its place.
class BoardSettingsLink : public settings::BoardPlacement {
  public:
    explicit BoardSettingsLink(BoardWindow& board) : board_(board) {}

    settings::FormInfo GetFormInfo() const override;
    void SetFormInfo(const settings::FormInfo& info) override;

  private:
    BoardWindow& board_;
};

// What giving the options back sets off in the options dialog.
class OptionDialogHandlers : public settings::OptionRestoreHandlers {
  public:
    explicit OptionDialogHandlers(OptionsDialog& dialog) : dialog_(dialog) {}

    void refreshBacklight() override;
    void SetPlgin(const QString& fileName) override;
    void applyOptions() override;

  private:
    OptionsDialog& dialog_;
};
