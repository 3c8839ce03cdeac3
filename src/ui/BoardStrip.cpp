/*
 * Keeps the painted strip's place on the board and turns its redraw requests into board repaints.
 * Moving and resizing repaint the old place and the new.
 */
#include "ui/BoardStrip.h"

#include <QWidget>

#include "widgets/DrawScale.h"

BoardStrip::BoardStrip(QWidget& board) : board_(board) {}

void BoardStrip::moveTo(QPoint topLeft) {
    if (topLeft == pos_) return;
    board_.update(geometry());
    pos_ = topLeft;
    board_.update(geometry());
}

QRect BoardStrip::geometry() const { return QRect(pos_, DrawScale::scaled(designSize(), zoom())); }

// The area counts from the strip's own corner.
void BoardStrip::redrawn(const QRect& area) { board_.update(area.translated(pos_)); }

void BoardStrip::resizeTo(QSize designed) {
    board_.update(geometry());
    DotStrip::resizeTo(designed);
    board_.update(geometry());
}
