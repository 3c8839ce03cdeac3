/*
 * Works out from sizes alone where the ticket picture and the company list go, and completes the
 * name of a saved picture.
 */
#include "core/TicketPreviewLayout.h"

#include <algorithm>

QSize TicketPreviewLayout::pictureRoom(QSize area) {
    constexpr int kGap = 4;
    // A plug-in's picture may push the company list down to the area's foot.
    return {area.width() - 2 * kPictureLeft,
            area.height() - kPictureTop - kGap - kCompanyHeight - kGap};
}

TicketPreviewLayout::Parts TicketPreviewLayout::place(QSize drawn, QSize area) {
    const QSize room = pictureRoom(area);
    const bool fits = drawn.width() <= room.width() && drawn.height() <= room.height();
    // A room with no width or height cannot be scaled into, so the picture then keeps its drawn
    // size.
    const QSize shown = fits || room.isEmpty() ? drawn : drawn.scaled(room, Qt::KeepAspectRatio);
    const QRect picture(QPoint(kPictureLeft, kPictureTop), shown);
    // QRect::bottom() is the last row inside: a picture 93 high ends at 118, giving 123, so the
    // list stays at 144.
    const int below = picture.bottom() + 5;
    return {picture,
            QRect(kCompanyLeft, std::max(kCompanyTop, below), kCompanyWidth, kCompanyHeight)};
}

QString TicketPreviewLayout::pngPath(const QString& chosen) {
    if (chosen.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral(".png");
}
