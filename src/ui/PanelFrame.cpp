#include "ui/PanelFrame.h"

#include <QMouseEvent>

void PanelFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    // Labels pass their mouse events on to the frame; they are not background.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        emit backgroundDoubleClicked();
    event->accept();
}
