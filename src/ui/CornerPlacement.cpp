#include "ui/CornerPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

CornerPlacement::CornerPlacement(QWidget* window) : QObject(window), window_(window) {
    if (window) window->installEventFilter(this);
}

void CornerPlacement::place() {
    if (!window_) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The whole screen, not the work area: the two windows may overlap.
    const QRect s = screen->geometry();
    const QRect frame = window_->frameGeometry();
    placedFrame_ = frame.size();
    placedAt_ = QPoint(s.x() + s.width() - frame.width(), s.y() + s.height() - frame.height());
    following_ = true;
    window_->move(placedAt_);
    // Some window managers announce the frame's full extents late, without
    // an event on the window: look again a few times over the first seconds.
    if (!rechecksPlanned_) {
        rechecksPlanned_ = true;
        for (int ms : {100, 300, 1000, 2500})
            QTimer::singleShot(ms, this, [this] {
                if (following_ && window_ && window_->frameGeometry().size() != placedFrame_)
                    place();
            });
    }
}

bool CornerPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (following_ && watched == window_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show)) {
        const QRect frame = window_->frameGeometry();
        if (frame.size() != placedFrame_)
            place();  // the frame came (or changed): place it again
        else if (event->type() == QEvent::Move && frame.topLeft() != placedAt_)
            following_ = false;  // moved by someone else; it stays where they put it
    }
    return QObject::eventFilter(watched, event);
}
