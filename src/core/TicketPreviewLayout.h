#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Where the ticket preview area puts its parts, without widgets: the picture
// at its place, as large as a plug-in draws it or scaled down to the room
// above the company list, and the company list below it, never over it.
// Positions are the area's own.
class TicketPreviewLayout {
  public:
    static constexpr int kWidth = 241;  // 9000 - 5385 twips
    // The designed picture, before any plug-in gives its size.
    static constexpr int kPictureWidth = 220, kPictureHeight = 93;
    static constexpr int kPictureLeft = 8, kPictureTop = 26;
    static constexpr int kCompanyLeft = 9, kCompanyTop = 144;
    static constexpr int kCompanyWidth = 200, kCompanyHeight = 20;

    struct Parts {
        QRect picture;
        QRect companies;
    };

    // The room the picture may take in an area of this size.
    static QSize pictureRoom(QSize area);
    // The picture drawn `drawn` large, shown in an area of this size.
    static Parts place(QSize drawn, QSize area);
    // What a picture saved as the operator named it is called: with ".png".
    static QString pngPath(const QString& chosen);
};
