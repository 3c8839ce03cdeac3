#include "ui/PanelFrame.h"

#include <QMouseEvent>

#include "ui/PanelLook.h"

void PanelFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    // Labels pass their mouse events on to the frame; they are not background.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        emit backgroundDoubleClicked();
    event->accept();
}

void PanelFrame::paintEvent(QPaintEvent*) {
    panel_look::paintBox(this, QColor(0x20, 0x20, 0x20), QColor(0x60, 0x60, 0x60));
}
