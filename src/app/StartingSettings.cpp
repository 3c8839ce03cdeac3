#include "app/StartingSettings.h"

#include "core/BoardState.h"
#include "settings/ApplyOptions.h"
#include "settings/SettingsPorts.h"

namespace {

class StartingPanel : public settings::ControlPanelSettings {
  public:
    explicit StartingPanel(bool previewOpen) : previewOpen_(previewOpen) {}
    settings::PanelSettings panelSettings() const override {
        settings::PanelSettings info;
        info.scrollSpeed = BoardState::kDefaultScrollSpeed;
        info.scrollPause = BoardState::kDefaultScrollStartWait;
        info.preview = previewOpen_ ? 1 : 0;
        // On any screen the board fits on.
        info.left = settings::twipsFromPixels(351);
        info.top = settings::twipsFromPixels(300);
        return info;
    }
    void restorePanelSettings(const settings::PanelSettings&) override {}

  private:
    bool previewOpen_;
};

class AtTopLeft : public settings::BoardPlacement {
  public:
    settings::BoardPosition boardPosition() const override { return {}; }
    void placeBoard(const settings::BoardPosition&) override {}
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

}  // namespace

void writeStartingSettings(OptionsModel& options, const settings::SettingsFileLocation& where,
                           MessageBoxes& messages, bool previewOpen) {
    BoardState board;
    NoLook look;
    AtTopLeft placement;
    StartingPanel panel(previewOpen);
    settings::NoRestoreHandlers handlers;
    SettingsFile({options, board, look, placement, panel, handlers, messages, where}).save();
}
