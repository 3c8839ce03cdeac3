/*
 * Shows a ride's state on three buttons and a line of text, and passes presses on to the ride.
 * Clicks and shortcut keys meet in the same on...Pressed() handlers, which call the ride and then
 * refresh(). The ride's signals also lead to refresh(), which rebuilds the whole row from the
 * ride, so no copy of its state is held here. attach() must supply a ride before the row is
 * enabled.
 */
#include "ui/RideControls.h"

#include <QLabel>
#include <QPushButton>

#include "ui/PanelLook.h"

using Target = KeyboardShortcuts::Target;

namespace {
QPushButton* rowButton(QWidget* parent, const char* name, const QString& caption, int x, int w,
                       Target key) {
    auto* b = new PanelButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // The row is 28 high, so each button is 24 high with 2 pixels free above and below.
    b->setGeometry(x, 2, w, RideControls::kHeight - 4);
    b->setToolTip(KeyboardShortcuts::keyNames(key));
    b->setAccessibleName(caption);
    // Clicking a button must not take the keyboard focus from the field being used.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

RideControls::RideControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rideControls"));
    cmdRide_ =
        rowButton(this, "cmdRide", QStringLiteral("運行開始"), 0, 76, Target::RideStartPause);
    cmdStopRequest_ = rowButton(this, "cmdStopRequest", QStringLiteral("降車ボタン"), 80, 80,
                                Target::StopRequest);
    // A checkable button flips itself on a click, before its handler runs. refresh() then sets it
    // back to what the ride says, so the lit state is the ride's and not the button's.
    cmdStopRequest_->setCheckable(true);
    cmdDoors_ = rowButton(this, "cmdDoors", QStringLiteral("扉"), 164, 56, Target::Doors);
    cmdDoors_->setCheckable(true);
    lblRide_ = new QLabel(this);
    lblRide_->setObjectName(QStringLiteral("lblRide"));
    lblRide_->setGeometry(224, 2, 120, kHeight - 4);
    // White also while the row is disabled.
    QPalette white = lblRide_->palette();
    white.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    lblRide_->setPalette(white);
    // The buttons show the ride's state; a click asks the ride, which answers.
    connect(cmdRide_, &QPushButton::clicked, this, &RideControls::onRidePressed);
    connect(cmdStopRequest_, &QPushButton::clicked, this, &RideControls::onStopRequestPressed);
    connect(cmdDoors_, &QPushButton::clicked, this, &RideControls::onDoorsPressed);
    refresh();
}

void RideControls::attach(Ride* ride, std::function<void()> start) {
    // Drops the connections to the former ride. Without this it would go on refreshing the row,
    // and attaching the same ride twice would double each connection.
    if (ride_) disconnect(ride_, nullptr, this, nullptr);
    ride_ = ride;
    start_ = std::move(start);
    if (ride_) {
        connect(ride_, &Ride::stateChanged, this, &RideControls::refresh);
        connect(ride_, &Ride::stopRequestChanged, this, &RideControls::refresh);
        connect(ride_, &Ride::doorsChanged, this, &RideControls::refresh);
        // Leaving or reaching a stop can change the row number in the text while the state stays
        // Running.
        connect(ride_, &Ride::departed, this, &RideControls::refresh);
        connect(ride_, &Ride::arrived, this, &RideControls::refresh);
    }
    refresh();
}

void RideControls::onRidePressed() {
    if (!ride_) return;
    switch (ride_->state()) {
        case Ride::State::Running:
            ride_->pause();
            break;
        case Ride::State::Paused:
            ride_->resume();
            break;
        case Ride::State::Idle:
        case Ride::State::Finished:
            // A finished ride is started again in the same way as one that never ran. The callback
            // makes the ride's plan, and without one the press does nothing.
            if (start_) start_();
            break;
    }
    // Needed even when the ride changes nothing and so sends no signal.
    refresh();
}

void RideControls::onStopRequestPressed() {
    if (ride_) ride_->requestStop();
    refresh();
}

void RideControls::onDoorsPressed() {
    if (ride_) ride_->toggleDoors();
    refresh();
}

void RideControls::pressKey(KeyboardShortcuts::Target target) {
    switch (target) {
        case Target::RideStartPause:
            // The handlers do not look at the button, so the test is made here. Without a ride the
            // whole row is disabled, which makes isEnabled() false for its buttons too.
            if (cmdRide_->isEnabled()) onRidePressed();
            return;
        case Target::StopRequest:
            if (cmdStopRequest_->isEnabled()) onStopRequestPressed();
            return;
        case Target::Doors:
            if (cmdDoors_->isEnabled()) onDoorsPressed();
            return;
        default:
            return;
    }
}

void RideControls::refresh() {
    // Reads the QPointer once; it is null before attach() and after the ride has been destroyed.
    const Ride* r = ride_;
    setEnabled(r != nullptr);
    const Ride::State s = r ? r->state() : Ride::State::Idle;
    cmdRide_->setText(s == Ride::State::Running  ? QStringLiteral("一時停止")
                      : s == Ride::State::Paused ? QStringLiteral("再開")
                                                 : QStringLiteral("運行開始"));
    // setChecked() does not emit clicked, so updating the buttons cannot send a new request to the
    // ride.
    cmdStopRequest_->setChecked(r && r->stopRequested());
    const Ride::Doors d = r ? r->doors() : Ride::Doors::Closed;
    // Doors that are neither closed nor open also light the button, with "…" as the caption.
    cmdDoors_->setChecked(d != Ride::Doors::Closed);
    cmdDoors_->setText(d == Ride::Doors::Closed ? QStringLiteral("扉 閉")
                       : d == Ride::Doors::Open ? QStringLiteral("扉 開")
                                                : QStringLiteral("扉 …"));
    // The stop button is left out because its caption never changes.
    for (QPushButton* b : {cmdRide_, cmdDoors_}) b->setAccessibleName(b->text());
    QString what;
    switch (s) {
        case Ride::State::Idle:
            what = QStringLiteral("運行していません");
            break;
        case Ride::State::Finished:
            what = QStringLiteral("終点に着きました");
            break;
        case Ride::State::Running:
        case Ride::State::Paused:
            // r is not null here: without a ride s is Idle. Paused at row 3 gives "一時停止中 停留所 3".
            what = QStringLiteral("%1 停留所 %2")
                       .arg(s == Ride::State::Paused ? QStringLiteral("一時停止中")
                                                     : QStringLiteral("運行中"))
                       .arg(r->row());
            break;
    }
    lblRide_->setText(what);
}
