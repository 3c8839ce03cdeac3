/*
 * Keeps the place of a painted digit row and asks the board for repaints. A move or a resize asks
 * twice, for the old place and the new, so no old digits stay behind.
 */
#include "ui/BoardDigits.h"

#include <QWidget>
#include <cmath>

#include "widgets/DrawScale.h"

void BoardDigits::moveTo(QPoint topLeft) {
    if (topLeft == pos_) return;
    redrawn();
    pos_ = topLeft;
    redrawn();
}

void BoardDigits::setGeometry(const QRect& place) {
    moveTo(place.topLeft());
    // At zoom 1.5 a place 78 pixels wide gives a designed width of 52.
    resizeTo({static_cast<int>(std::lround(place.width() / zoom())),
              static_cast<int>(std::lround(place.height() / zoom()))});
    syncSurfaceSize();
}

QRect BoardDigits::geometry() const { return QRect(pos_, DrawScale::scaled(designSize(), zoom())); }

void BoardDigits::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    // The update below bypasses redrawn(), which is silent once the row is hidden and would leave
    // the digits standing.
    hidden_ = hidden;
    board_.update(geometry());
}

// Hidden groups still keep their drawing; only shown ones ask for a repaint.
void BoardDigits::redrawn() {
    if (!hidden_) board_.update(geometry());
}

void BoardDigits::resizeTo(QSize designed) {
    redrawn();
    DigitRow::resizeTo(designed);
    redrawn();
}
