#include "app/StartingSettings.h"

#include "core/BoardState.h"
#include "settings/ApplyOptions.h"
#include "settings/IniPorts.h"

namespace {

class StartingPanel : public settings::ControlPanelSettings {
  public:
    explicit StartingPanel(bool previewOpen) : previewOpen_(previewOpen) {}
    settings::CtrlDataInfo GetCtrlDataInfo() const override {
        settings::CtrlDataInfo info;
        info.HScroll1 = {BoardState::kDefaultScrollSpeed, BoardState::kDefaultScrollStartWait};
        info.preview = previewOpen_ ? 1 : 0;
        // On any screen the board fits on.
        info.left = settings::twipsFromPixels(351);
        info.top = settings::twipsFromPixels(300);
        return info;
    }
    void SetCtrlDataInfo(const settings::CtrlDataInfo&) override {}

  private:
    bool previewOpen_;
};

class AtTopLeft : public settings::BoardPlacement {
  public:
    settings::FormInfo GetFormInfo() const override { return {}; }
    void SetFormInfo(const settings::FormInfo&) override {}
};

class NoLook : public BoardLook {
  public:
    void setLabelsVisible(bool) override {}
    void numberLabels(int16_t, int16_t) override {}
    void setLabelColour(uint32_t) override {}
    void setDigitColours(uint32_t, uint32_t, uint32_t) override {}
    void setStripColours(uint32_t, uint32_t) override {}
    void setStripFont(int16_t, bool) override {}
};

class NoHandlers : public settings::OptionRestoreHandlers {
  public:
    void refreshBacklight() override {}
    void SetPlgin(const QString&) override {}
    void applyOptions() override {}
};

}  // namespace

void writeStartingSettings(OptionsModel& options, const settings::SettingsFileLocation& where,
                           MessageBoxes& messages, bool previewOpen) {
    BoardState board;
    NoLook look;
    AtTopLeft placement;
    StartingPanel panel(previewOpen);
    NoHandlers handlers;
    SettingsFile({options, board, look, placement, panel, handlers, messages, where}).save();
}
