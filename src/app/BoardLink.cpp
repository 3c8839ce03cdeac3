#include "app/BoardLink.h"

#include "ui/BoardWindow.h"

void BoardLink::setCaption(const QString& caption) { board_.setWindowTitle(caption); }

void BoardLink::setBoardEnabled(bool enabled) { board_.setEnabled(enabled); }

void BoardLink::clearClock() { board_.clearClock(); }

void BoardLink::setScroll(int16_t speed, int32_t startWaitMs) {
    board_.ChimeiCtl().setSpeed(speed);
    board_.ChimeiCtl().setScrollStartWait(startWaitMs);
}
