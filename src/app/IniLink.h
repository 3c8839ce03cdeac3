#pragma once

#include "settings/IniPorts.h"

class Form1;
class frmOption;

// The settings file's hold on the board window.
class BoardSettingsLink : public settings::BoardSettingsTarget {
  public:
    explicit BoardSettingsLink(Form1& board) : board_(board) {}

    K_Degit& cell(int index) override;
    K_Degit& clockDigit(int index) override;
    ChimeiCtl_A& strip() override;
    settings::FormInfo GetFormInfo() const override;
    void SetFormInfo(const settings::FormInfo& info) override;

  private:
    Form1& board_;
};

// What giving the options back sets off in the options dialog.
class OptionDialogHandlers : public settings::OptionRestoreHandlers {
  public:
    explicit OptionDialogHandlers(frmOption& dialog) : dialog_(dialog) {}

    void refreshBacklight() override;
    void SetPlgin(const QString& fileName) override;
    void SetProp() override;

  private:
    frmOption& dialog_;
};
