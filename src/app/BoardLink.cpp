/*
 * Forwards the caption and enabled state straight to the board window.
 */
#include "app/BoardLink.h"

#include "ui/BoardWindow.h"

void BoardLink::setCaption(const QString& caption) { board_.setWindowTitle(caption); }

void BoardLink::setBoardEnabled(bool enabled) { board_.setEnabled(enabled); }
