// The control panel's place, which the settings file keeps.
#include <QEvent>
#include <QTimer>

#include "platform/widgets/ReachablePlace.h"
#include "ui/ControlPanel.h"

QPoint ControlPanel::topLeft() const { return frameGeometry().topLeft(); }

void ControlPanel::moveTo(QPoint topLeft) {
    restoredFrameAt_ = reachablePlace(topLeft, frameGeometry().size());
    move(*restoredFrameAt_);
    // Some window managers frame a window without an event on it: look again.
    for (int ms : {100, 300, 1000, 2500})
        QTimer::singleShot(ms, this, [this] { placeRestoredFrame(); });
}

void ControlPanel::placeRestoredFrame() {
    // Once the frame is there, put the frame where the settings said.
    if (!restoredFrameAt_ || frameGeometry().size() == size()) return;
    const QPoint at = *restoredFrameAt_;
    restoredFrameAt_.reset();
    if (frameGeometry().topLeft() != at) move(at);
}

bool ControlPanel::event(QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) placeRestoredFrame();
    return QWidget::event(event);
}
