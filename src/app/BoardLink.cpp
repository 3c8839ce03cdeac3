#include "BoardLink.h"

#include "board/Form1.h"

void BoardLink::setCaption(const QString& caption) { board_.setWindowTitle(caption); }

void BoardLink::setBoardEnabled(bool enabled) { board_.setEnabled(enabled); }

void BoardLink::stopClock() {
    board_.Timer1().stop();
    board_.TimeDegit(0).setValue(QString());
    board_.TimeDegit(1).setValue(QString());
}

// The clock runs only where its hours group is part of the board.
void BoardLink::restartClockIfShown() {
    if (!board_.TimeDegit(0).isHidden()) board_.Timer1().start();
}

void BoardLink::DeleteRgn() { board_.DeleteRgn(); }

void BoardLink::setScroll(int16_t speed, int32_t startWaitMs) {
    board_.ChimeiCtl().setSpeed(speed);
    board_.ChimeiCtl().setScrollStartWait(startWaitMs);
}
