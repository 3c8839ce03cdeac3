#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "platform/Services.h"

class QWidget;
class RouteTable;
class OptionsModel;
class SoundPlayer;
class TapeLoader;
class StopNameDisplay;
class BoardCells;

// What the reset button does: reads the route's fare data file into the route
// table, runs the lamp test and shows the section's stop. Everything it needs
// comes in through these ports. The lamp test is a state on a timer, not a
// blocking wait: the windows go on painting; ended tells when it is over.
struct RouteSettingPorts {
    RouteTable& data;
    const OptionsModel& options;
    SoundPlayer& sound;
    TapeLoader& tape;
    StopNameDisplay& strip;
    BoardCells& cells;
    Services services;
    std::function<void()> enableControls;   // data buttons and the display-clear toggle
    std::function<void(int row)> dispData;  // the board update
    QWidget* owner = nullptr;               // owner of the message boxes
    std::function<void()> ended = {};       // after the lamp test, also when it failed
};

class RouteSetting {
  public:
    static constexpr int kLampTestMs = 3000;

    explicit RouteSetting(RouteSettingPorts ports) : p_(std::move(ports)) {}

    // The entries of the pressed panel: up to five route digits, up to three
    // section digits.
    void run(const QString& routeText, const QString& sectionText);

    bool lampTestRunning() const { return lampTestRunning_; }
    void setMessageOwner(QWidget* owner) { p_.owner = owner; }

  private:
    void showMessage(const QString& text);
    void endLampTest();

    RouteSettingPorts p_;
    bool lampTestRunning_ = false;
    // The lamp test's timer dies with this object.
    QObject timerContext_;
};
