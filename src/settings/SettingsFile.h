#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/ProgramFiles.h"
#include "settings/SettingsBlock.h"

class BoardLook;
class BoardState;
class MessageBoxes;
class OptionsModel;

namespace settings {
class BoardPlacement;
class ControlPanelSettings;
class OptionRestoreHandlers;

// Where the settings file may live.
using SettingsFileLocation = ProgramFileLocation;

// The settings file's name: the executable's folder and name with ".in4", by
// the rule every file of the program follows (programFilePath).
QString settingsFileName(const SettingsFileLocation& where);
}  // namespace settings

// The settings file: read once at start-up, written once at a confirmed quit.
// It holds the settings block, only a transfer area between the options, the
// board's state, the panel's values and the file.
class SettingsFile {
  public:
    struct Ports {
        OptionsModel& options;
        // The cells' formats are read from it and given back to it.
        BoardState& board;
        // The colours of cells and strip, given at once at a load.
        BoardLook& look;
        settings::BoardPlacement& placement;
        settings::ControlPanelSettings& panel;
        settings::OptionRestoreHandlers& handlers;
        MessageBoxes& messages;
        settings::SettingsFileLocation location;
        // Another program holds the file: it is read, never written or tidied.
        bool readOnly = false;
    };

    explicit SettingsFile(Ports ports) : p_(std::move(ports)) {}

    // Reads the file, if there is one, and gives it to the windows, ending
    // with applyOptions. A missing file is no failure; any other failure is shown
    // and ends the load where it happened.
    void load();
    // Writes the windows' settings to a temporary file renamed over the old
    // one; a failure is shown and leaves the old file as it was.
    void save();

    const settings::SettingsBlock& block() const { return block_; }

  private:
    // How far a load got: a failure leaves the later fields unapplied.
    enum class Stage { Reading, Board, Options, Panel, Done };
    // The file's values of the fields a failed load never gave to their
    // controls, and what those controls held just after it.
    struct Unapplied {
        settings::SettingsBlock file;
        settings::SettingsBlock afterLoad;
        std::vector<int> fields;
    };

    void apply();
    void keepUnapplied();
    settings::SettingsBlock fromControls() const;

    Ports p_;
    settings::SettingsBlock block_;
    Stage stage_ = Stage::Reading;
    int restored_ = 0;  // entries of the options' restore order given back
    std::optional<Unapplied> unapplied_;
};
