/*
 * Lets displays draw in fixed design coordinates at whatever size their widget has.
 */
#include "ui/displays/DisplayPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace DisplayPainting {

bool beginDesign(QPainter& p, const QRect& widget, const QRect& picture, const QSize& design,
                 bool blank) {
    p.fillRect(widget, Qt::black);
    if (blank || picture.isEmpty()) return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Translated before scaling, so the offset stays in widget pixels.
    p.translate(picture.topLeft());
    p.scale(double(picture.width()) / design.width(), double(picture.height()) / design.height());
    return true;
}

QRect fitted(const QRect& area, const QSize& design) {
    if (area.isEmpty() || design.isEmpty()) return {};
    // A 400 x 400 design in an 800 x 400 area stays 400 x 400 and moves 200 to the right.
    const QSize size = design.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft() +
                     QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                 size);
}

void fitText(QPainter& p, const QRect& box, const QString& text, int largest, int align) {
    if (text.isEmpty()) return;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setBold(true);
    font.setPixelSize(std::max(1, std::min(largest, box.height())));
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // Text 300 wide at 30 pixels gets 20 pixels in a box 200 wide; the cast rounds down, towards
    // fitting.
    if (width > box.width())
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * box.width() / width)));
    p.setFont(font);
    p.drawText(box, align | Qt::TextSingleLine, text);
}

// Black blended over what is already there, so it has to be drawn last.
void unlit(QPainter& p, const QRect& area) { p.fillRect(area, QColor(0, 0, 0, 150)); }

}  // namespace DisplayPainting
