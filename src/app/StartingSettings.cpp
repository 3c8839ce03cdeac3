/*
 * Saves a settings file with no window open, by giving SettingsFile a fresh board and windowless
 * objects in place of the parts that real windows would supply. Only the options and the preview
 * flag come from the caller.
 */
#include "app/StartingSettings.h"

#include "core/BoardState.h"
#include "settings/ApplyOptions.h"
#include "settings/SettingsPorts.h"
#include "settings/WithoutWindows.h"

namespace {

// Answers for the control panel with fixed start values. Restoring does nothing, as this panel is
// only ever saved from.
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
        // Positions are chosen in pixels but stored in twips, hence the conversion.
        info.top = settings::twipsFromPixels(300);
        return info;
    }
    void restorePanelSettings(const settings::PanelSettings&) override {}

  private:
    bool previewOpen_;
};

}  // namespace

void writeStartingSettings(OptionsModel& options, const settings::SettingsFileLocation& where,
                           MessageBoxes& messages, bool previewOpen) {
    BoardState board;
    settings::NoBoardLook look;
    settings::BoardAtTopLeft placement;
    StartingPanel panel(previewOpen);
    settings::NoRestoreHandlers handlers;
    // The SettingsFile lasts for this statement only, so the local objects above outlive it.
    SettingsFile({options, board, look, placement, panel, handlers, messages, where}).save();
}
