#pragma once

#include <QRegion>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/VersionText.h"
#include "platform/Services.h"
#include "settings/PanelStateSettings.h"
#include "ui/KeyboardShortcuts.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class BacklightFrame;
class BoardWindowControl;
class Operation;
class PanelFrame;
class QRadioButton;
class RideControls;
class RouteEntry;

struct ControlPanelPorts {
    Operation& operation;
    BoardWindowControl& board;
    Services services;
    ProgramVersion version;

    // Each of these may stay empty (as in tests); the panel then skips it.
    std::function<void()> openOptions = {};  // the options dialog, shown modally
    // The ticket preview area; the panel takes it over and shows it to the
    // right of its designed width when previewToggle_ opens it.
    QWidget* previewArea = nullptr;
    std::function<void()> saveSettings = {};
    // Ends the program at once; the last step of the quit.
    std::function<void()> endProgram = {};
};

// The operator's control panel "集中操作盤": the two entry panels, the data
// buttons, display clear, the scroll sliders, the late-night toggle and the
// settings and version buttons. A view of the operation: it draws the
// operation's state and hands clicks and keys to its actions.
class ControlPanel : public QWidget, public settings::WindowPlace {
    Q_OBJECT
  public:
    static constexpr int kKeyCount = 12;
    static constexpr int kWidth = 353;              // 5295 twips
    static constexpr int kEntryHeight = 173;        // 2595 twips: the entry panels
    static constexpr int kTapeRowHeight = 48;       // the announcement group below them
    static constexpr int kBacklightRowHeight = 30;  // the backlight frame below that
    static constexpr int kRideRowHeight = 30;       // the ride's buttons at the bottom
    static constexpr int kHeight =
        kEntryHeight + kTapeRowHeight + kBacklightRowHeight + kRideRowHeight;
    // With the ticket preview open: 9000 twips outer width, 5385 with it hidden.
    static constexpr int kOpenWidth = kWidth + (9000 - 5385) / 15;

    explicit ControlPanel(ControlPanelPorts ports, QWidget* parent = nullptr);
    ~ControlPanel() override;

    // The backlight switch (also run by applying the options).
    void onBacklightPressed(int16_t index);
    bool backlightSelected(int index) const;

    // The frame's place, for the settings file; a place given is kept on a
    // screen the panel can be reached on.
    QPoint topLeft() const override;
    void moveTo(QPoint topLeft) override;

    // Event handlers, public so that the settings restore and the
    // announcements can call them as the buttons do.
    void onKeyPressed(int index);
    void onResetPressed(int index);
    void onStepPressed(int index);
    void onPanelDoubleClicked(int index);
    void onDisplayClearToggled();
    void onScrollChanged(int index);
    void onLateNightToggled();
    void onSettingsPressed();
    void onVersionPressed();
    // Opens (checked) or hides the ticket preview area.
    void onPreviewToggled();
    void onAnnounceNextPressed();
    void onAnnounceBackPressed();
    void onAnnounceStopPressed();
    void onVoiceSettingsPressed();

    RouteEntry& entry();
    const RouteEntry& entry() const;
    bool lateNight() const;
    // The ride's row of buttons.
    RideControls& rideControls() { return *ride_; }
    // Application-wide keys; watches the given windows besides the panel.
    void watchKeysOf(QWidget* window);
    // The quit's steps without its question (a ride asked to end the program).
    void quitWithoutAsking();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void onLoad();
    void runQuit();
    // An entry panel's frame and its reset button, the same on both panels.
    PanelFrame* addEntryPanel(int index);
    void addResetButton(int index);
    void buildKeypadPanel();
    void buildListPanel();
    void buildRightSide();
    void buildPreviewToggle();
    void buildTapeGroup();
    void setTooltips();
    void setAccessibleNames();
    // What the operation's state says the panel shows and lets be pressed.
    void showEntry();
    void showControls();
    void showAnnouncements();
    void showScroll();
    void showLateNight();
    void showPreview();
    // What a key does: the action of its button, if that button takes clicks now.
    void actOnKey(KeyboardShortcuts::Target target);

    ControlPanelPorts p_;
    Operation& op_;
    // The frame's place from the settings, kept until the window manager has
    // framed the panel: before that a move places the client area there.
    std::optional<QPoint> restoredFrameAt_;
    void placeRestoredFrame();
    QWidget* surface_ = nullptr;
    KeyboardShortcuts* shortcuts_ = nullptr;

    // The controls the panel draws or reads after building them; each carries
    // the operator's manual's name as its objectName.
    std::array<PanelFrame*, 2> entryPanels_{};
    std::array<QPushButton*, kKeyCount> keys_{};
    std::array<QLabel*, 3> entryDisplays_{};
    std::array<QPushButton*, 2> resetButtons_{};
    QLabel* routeListCaption_ = nullptr;
    QLabel* sectionListCaption_ = nullptr;
    std::array<QListWidget*, 5> routeDigits_{};
    std::array<QListWidget*, 3> sectionDigits_{};
    std::array<QPushButton*, 2> stepButtons_{};
    QPushButton* displayClear_ = nullptr;
    QWidget* scrollFrame_ = nullptr;
    std::array<QLabel*, 2> scrollCaptions_{};
    std::array<QSlider*, 2> scrollSliders_{};
    std::array<QLabel*, 2> scrollValues_{};
    QCheckBox* lateNight_ = nullptr;
    QPushButton* previewToggle_ = nullptr;
    QGroupBox* announcements_ = nullptr;
    // The announcement group's keys.
    enum AnnounceKey : size_t { AnnounceBack, AnnounceNext, AnnounceStop, VoiceSettings };
    static constexpr size_t kAnnounceKeyCount = 4;
    std::array<QPushButton*, kAnnounceKeyCount> announceKeys_{};
    std::array<QRadioButton*, 3> backlightButtons_{};
    RideControls* ride_ = nullptr;
};
