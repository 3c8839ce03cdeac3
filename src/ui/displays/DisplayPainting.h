#pragma once

#include <QRect>
#include <QString>

class QPainter;

// Drawing shared by the screen-like displays.
namespace DisplayPainting {

// The largest rectangle of the design's proportions centred in `area`.
QRect fitted(const QRect& area, const QSize& design);
// Clears the widget to black and, unless the display is blank or has no room,
// sets the painter to draw in the design's coordinates inside `picture`.
// Returns whether there is anything to draw.
bool beginDesign(QPainter& p, const QRect& widget, const QRect& picture, const QSize& design,
                 bool blank);
// The text in bold, at `largest` pixels or smaller until it fits the box's width.
void fitText(QPainter& p, const QRect& box, const QString& text, int largest, int align);
// A screen without its backlight: the picture darkened, still readable.
void unlit(QPainter& p, const QRect& area);

}  // namespace DisplayPainting
