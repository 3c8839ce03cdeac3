#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/ride/Ride.h"
#include "ui/KeyboardShortcuts.h"

class QLabel;
class QPushButton;

// The ride's row of the control panel: start / pause / resume, the stop
// button (lit while a stop is asked for) and the front door, with a line
// saying what the ride does. The ride itself is the core's; starting one
// needs the route's plan, which the program makes (startRide).
class RideControls : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 28;

    explicit RideControls(QWidget* parent = nullptr);

    // Binds the buttons to a ride; start is what the start button runs.
    void attach(Ride* ride, std::function<void()> start);

    // Start, pause or resume as the ride stands.
    void onRidePressed();
    void onStopRequestPressed();
    void onDoorsPressed();
    // The key of one of the row's buttons: its click, while the button takes clicks.
    void pressKey(KeyboardShortcuts::Target target);

  private:
    void refresh();

    QPushButton* cmdRide_ = nullptr;
    QPushButton* cmdStopRequest_ = nullptr;
    QPushButton* cmdDoors_ = nullptr;
    QLabel* lblRide_ = nullptr;

    QPointer<Ride> ride_;
    std::function<void()> start_;
};
