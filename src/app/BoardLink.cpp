#include "app/BoardLink.h"

#include "board/Form1.h"

void BoardLink::setCaption(const QString& caption) { board_.setWindowTitle(caption); }

void BoardLink::setBoardEnabled(bool enabled) { board_.setEnabled(enabled); }

void BoardLink::stopClock() { board_.stopClock(); }

void BoardLink::restartClockIfShown() { board_.restartClockIfShown(); }

void BoardLink::DeleteRgn() { board_.DeleteRgn(); }

void BoardLink::setScroll(int16_t speed, int32_t startWaitMs) {
    board_.ChimeiCtl().setSpeed(speed);
    board_.ChimeiCtl().setScrollStartWait(startWaitMs);
}
