#pragma once

#include <QRect>
#include <QString>

class QPainter;

// Drawing shared by the screen-like displays.
namespace DisplayPainting {

// The largest rectangle of the design's proportions centred in `area`.
QRect fitted(const QRect& area, const QSize& design);
// The text in bold, at `largest` pixels or smaller until it fits the box's width.
void fitText(QPainter& p, const QRect& box, const QString& text, int largest, int align);
// A screen without its backlight: the picture darkened, still readable.
void unlit(QPainter& p, const QRect& area);

}  // namespace DisplayPainting
