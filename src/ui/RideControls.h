#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/ride/Ride.h"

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

    QPushButton* cmdRide = nullptr;
    QPushButton* cmdStopRequest = nullptr;
    QPushButton* cmdDoors = nullptr;
    QLabel* lblRide = nullptr;

  private:
    void refresh();

    QPointer<Ride> ride_;
    std::function<void()> start_;
};
