#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "core/BoardState.h"
#include "core/BoardUpdate.h"
#include "core/DisplayClear.h"
#include "core/OperationState.h"
#include "core/PanelPorts.h"
#include "core/QuitSequence.h"
#include "core/RouteEntry.h"
#include "core/RouteSetting.h"
#include "core/Stepping.h"
#include "platform/Services.h"

class AnnouncementTape;
class OptionsModel;
class RouteTable;
class SoundPlayer;

struct OperationPorts {
    RouteTable& data;
    OptionsModel& options;
    SoundPlayer& sound;
    AnnouncementTape& tape;
    Services services;
};

// The operation of the board, without windows: the route entry, route
// setting with its lamp test, stepping, display clear, the announcements'
// steps, the backlight and the scroll settings, and the state they leave
// (board() what the board shows, state() the rest). Every operator action
// waits while a lamp test runs and runs after it, in order.
//
// The views hand clicks and keys to these actions and draw from the state's
// signals; nothing here reaches a widget.
class Operation : public QObject, private TicketPreview {
    Q_OBJECT
  public:
    explicit Operation(OperationPorts ports, QObject* parent = nullptr);
    ~Operation() override;

    BoardState& board() { return board_; }
    const BoardState& board() const { return board_; }
    OperationState& state() { return state_; }
    const OperationState& state() const { return state_; }
    RouteEntry& entry() { return entry_; }
    const RouteEntry& entry() const { return entry_; }

    // The window the operation's messages are shown over.
    void setMessageOwner(QWidget* owner);

    // Keypad key 0 to 11; a digit chosen in a route or section list.
    void pressKey(int key);
    void routeListClicked();
    void sectionListClicked();
    // The reset button: route and section as entered.
    void setRoute(const QString& route, const QString& section);
    // The reset button of the keypad, with its displays.
    void setRouteFromKeypad();
    void step(Stepping::Direction direction);
    // The panel double-clicked goes to the back.
    void sendPanelBack(int index);
    void setDisplayCleared(bool on);
    void setLateNight(OperationState::Toggle toggle);
    void setScroll(int16_t speed, int32_t startWaitMs);
    // The ticket preview beside the panel.
    void setPreviewOpen(bool open) { state_.setPreviewOpen(open); }
    void switchBacklight(int16_t index);
    void announceNext();
    void announceBack();
    void announceStop();
    // Starts the speech engine; the announcements report what they can do.
    void startSpeech();
    // The voice settings dialog over owner.
    void showVoiceSettings(QWidget* owner);

    // Any other action of the operator, run now, or after the lamp test or a
    // step waiting for its sound.
    void whenIdle(std::function<void()> action);
    bool lampTestRunning() const { return routeSetting_.lampTestRunning(); }

    // The board update of a row (1 to 301); failures go to the caller.
    void showRow(int row);
    // The current stop's name drawn anew with the options now in force.
    void showStopNameAgain();
    // The quit's own steps (strip blank, sounds closed, speech released);
    // saving and ending are the caller's.
    QuitSteps quitSteps();

  signals:
    // The data buttons moved the board (not the announcements' steps).
    void stepped(int direction);

  private:
    // TicketPreview: the board update's ticket goes into the state, where the
    // preview follows it.
    void clearPreview() override;
    void drawTicket(const QString& plugin, const SeirikenValues& values) override;
    // The board update of stepping and display clear: a failure is shown, the program goes on.
    void showStop(int row);
    void routeSetEnded();
    void publishEntry();
    // A lamp test runs or a step waits for its sound: the operator's actions wait.
    bool busy() const;
    void runHeld();
    // A step, holding the operator's actions until its row is shown.
    void stepThen(Stepping::Direction direction, std::function<void()> shown);

    OperationPorts p_;
    BoardState board_;
    OperationState state_;
    QWidget* owner_ = nullptr;
    RouteEntry entry_;
    BoardUpdate boardUpdate_;
    RouteSetting routeSetting_;
    Stepping stepping_;
    DisplayClear displayClear_;
    bool stepPending_ = false;
    // The operator's actions that came during a lamp test or a step's wait.
    std::vector<std::function<void()>> held_;
};
