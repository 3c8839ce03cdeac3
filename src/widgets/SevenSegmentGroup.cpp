/*
 * Connects a group of digits to the widget system: converts between designed and zoomed size,
 * forwards painting and keeps mouse presses from the parent.
 */
#include "widgets/SevenSegmentGroup.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "widgets/DrawScale.h"

SevenSegmentGroup::SevenSegmentGroup(QWidget* parent) : QWidget(parent) {
    // Qt does not clear the background first, so paint has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeFor(kDefaultDigitCount, 0));
}

SevenSegmentGroup::~SevenSegmentGroup() = default;

// The inverse of resizeTo: 60 pixels at zoom 1.5 give 40.
QSize SevenSegmentGroup::designSize() const {
    return {static_cast<int>(std::lround(width() / zoom())),
            static_cast<int>(std::lround(height() / zoom()))};
}

void SevenSegmentGroup::resizeTo(QSize designed) { resize(DrawScale::scaled(designed, zoom())); }

void SevenSegmentGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QPoint(0, 0));
}

void SevenSegmentGroup::resizeEvent(QResizeEvent*) { syncSurfaceSize(); }

// A press on the group is its own: it never starts a drag of the window below.
void SevenSegmentGroup::mousePressEvent(QMouseEvent* event) { event->accept(); }

void SevenSegmentGroup::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit doubleClicked();
}
