#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "core/SoundPlayer.h"
#include "core/VersionText.h"
#include "core/ride/RideSettings.h"
#include "platform/Services.h"

struct ProgramFileLocation;
class BoardLink;
class BoardRecording;
class FirstSounds;
class PlayReport;
class DisplaysLink;
class CalendarDateDialog;
class RouteTable;
class DesktopFolderOpener;
class BoardSettingsLink;
class OptionsDialogHost;
class BoardWindow;
class SettingsLock;
class SpeechEngine;
class AnnouncementEngine;
class Announcements;
class BoardStyleLink;
class BoardWindowLook;
class Operation;
class QtHelperPickers;
class OptionsDialog;
class OptionsModel;
class RealServices;
class RouteImportLink;
class TicketPluginLibrary;
class ControlPanel;
class SettingsFile;
namespace settings {
class PanelStateSettings;
}
class RideClock;
class RideLink;
class SoundChannels;

// The composition root: creates the windows and the modules they share,
// wires them and runs the start-up.
class Program : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        // Defaults: the GStreamer sound player, ending the event loop and
        // the real platform services.
        std::unique_ptr<SoundPlayer> sound;
        std::function<void()> endProgram;
        // Default: espeak-ng when its Japanese voice is installed.
        std::function<std::unique_ptr<SpeechEngine>()> createSpeech;
        std::optional<Services> services;
        // Nothing is heard: the speech goes to the real-time null sink (a rendered ride).
        bool silent = false;
        // The ride's clock; null: the steady clock (a rendered ride: virtual time).
        RideClock* rideClock = nullptr;
        // Wraps the default speech engine (a rendered ride times it on its clock).
        std::function<std::unique_ptr<SpeechEngine>(std::unique_ptr<AnnouncementEngine>)>
            wrapSpeech = {};
    };

    Program();
    explicit Program(Parts parts);
    ~Program() override;

    // BoardWindow's load: blank cells, board defaults, the control panel shown and
    // placed, the board's region, the settings file; then the board shows in
    // its kept view (or the one asked for) and an asked-for route is keyed.
    // False when another program holds the settings file and the operator
    // chose not to start; nothing is shown then.
    bool start(const StartOptions& options = {});

    static ProgramVersion version();

    BoardWindow& board() { return *board_; }
    // The board's look: the one shown, and its changes (for other views of the board).
    BoardStyleLink& boardStyle() { return *styleLink_; }
    ControlPanel* panel() { return panel_.get(); }
    OptionsModel& options() { return *options_; }
    // Built at the first call.
    OptionsDialog& optionDialog();
    RouteImportLink& routeImport() { return *routeImport_; }
    BoardRecording& recording() { return *recording_; }
    PlayReport& playReport() { return *report_; }
    // The speech engine, once the announcements have made it; may be null.
    AnnouncementEngine* speechEngine() const { return engine_; }
    RouteTable& data() { return *data_; }
    Announcements& tape() { return *tape_; }
    Operation& operation() { return *operation_; }
    DisplaysLink& displays() { return *displays_; }

    // The speech engine's own settings file, where the settings file's rule puts it.
    QString voiceSettingsPath() const;
    // The board's zoom and full screen, in a file of their own, by the same rule.
    QString viewSettingsPath() const;
    // The ride's sounds and last choices, by the same rule.
    QString rideSettingsPath() const;
    RideLink* ride() { return rideLink_.get(); }
    // The recording's settings, by the same rule.
    QString recordSettingsPath() const;
    // "386 (ミルネア) 1.0.0", for --version.
    static QString versionLine();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showControlPanel();
    ProgramFileLocation fileLocation() const;
    // Says that one of the program's own files could not be written.
    void reportNotSaved(const QString& path);
    // Keys the route and section on the keypad and presses its リセット.
    void keyRoute(const QString& route, const QString& section);
    // The settings file at start-up and at the quit.
    void loadSettings();
    void saveSettings();
    // The ride: its link to the panel and the announcements, the panel's row,
    // the board's lamp and menu.
    void buildRide();
    // A ride from the board's current stop with the ride settings' choices,
    // or as the command line asks; a refusal is shown (or, for a command-line
    // ride that quits at its end, printed and the program ends).
    void startRide(const std::optional<RideRequest>& request = std::nullopt);

    std::unique_ptr<RealServices> real_;
    Services services_;
    std::unique_ptr<OptionsModel> options_;
    std::unique_ptr<RouteTable> data_;
    // Before sound_, whose making sets it: sound_, when it is the real one.
    SoundChannels* realSound_ = nullptr;
    // Told of every sound played; a recording listens.
    std::unique_ptr<PlayReport> report_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<Announcements> tape_;
    std::unique_ptr<Operation> operation_;
    std::unique_ptr<TicketPluginLibrary> seiriken_;
    std::unique_ptr<BoardWindow> board_;
    std::unique_ptr<BoardLink> link_;
    std::unique_ptr<ControlPanel> panel_;
    std::unique_ptr<QtHelperPickers> pickers_;
    std::unique_ptr<DesktopFolderOpener> folders_;
    std::unique_ptr<BoardWindowLook> look_;
    BoardStyleLink* styleLink_ = nullptr;  // a child of the board
    std::unique_ptr<CalendarDateDialog> dates_;
    std::unique_ptr<OptionsDialogHost> optionDialog_;
    std::unique_ptr<BoardSettingsLink> boardSettings_;
    std::unique_ptr<RouteImportLink> routeImport_;
    std::unique_ptr<BoardRecording> recording_;
    std::unique_ptr<DisplaysLink> displays_;
    std::unique_ptr<settings::PanelStateSettings> panelSettings_;
    std::unique_ptr<SettingsFile> settingsFile_;
    std::unique_ptr<SettingsLock> settingsLock_;
    std::unique_ptr<RideLink> rideLink_;
    std::unique_ptr<FirstSounds> firstSounds_;  // goes first: it opens sound_'s channels
    RideSettings rideSettings_;
    AnnouncementEngine* engine_ = nullptr;
    RideClock* rideClock_ = nullptr;
    bool readOnly_ = false;  // another program holds the settings file
    std::function<void()> endProgram_;
};
