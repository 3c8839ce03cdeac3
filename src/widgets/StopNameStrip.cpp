/*
 * Lets a Qt widget show the strip: paint events draw it at the widget's origin, and designed sizes
 * are multiplied by the zoom on the way to the widget and divided by it on the way back.
 */
#include "widgets/StopNameStrip.h"

#include <QPainter>
#include <cmath>

#include "widgets/DrawScale.h"

StopNameStrip::StopNameStrip(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background before a paint event, so paint() has to cover the whole
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDesignedWidth, kDesignedHeight);
}

StopNameStrip::StopNameStrip(std::unique_ptr<ScrollClock> clock, GlyphSource& glyphs,
                             QWidget* parent)
    : QWidget(parent), DotStrip(std::move(clock), glyphs) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDesignedWidth, kDesignedHeight);
}

StopNameStrip::~StopNameStrip() = default;

QSize StopNameStrip::designSize() const {
    // Rounded to the nearest pixel: a width of 100 at zoom 1.5 gives 67.
    return {static_cast<int>(std::lround(width() / zoom())),
            static_cast<int>(std::lround(height() / zoom()))};
}

void StopNameStrip::resizeTo(QSize designed) { resize(DrawScale::scaled(designed, zoom())); }

void StopNameStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPoint(0, 0));
}
