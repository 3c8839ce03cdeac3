/*
 * Gives display tests their input and their measures: made-up facts of a stop, a picture of a
 * widget, and simple counts over its pixels. A test typically feeds the facts to a display, grabs
 * it and looks for a colour or brightness in the image. The printers make failed comparisons
 * readable.
 */
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/displays/DisplayFacts.h"
#include "widgets/strip/ManualScrollClock.h"

// Facts of a stop as the feed makes them: `fares` tickets "1" to "n" with
// cash 100 + 10 k, and IC fares 2 yen less when `ic`.
inline DisplayFacts stopFacts(int fares = 3, bool ic = false) {
    DisplayFacts f;
    f.blank = false;
    f.route = QStringLiteral("00012");
    f.stop = {QStringLiteral("市役所前"), QStringLiteral("しやくしょまえ"),
              QStringLiteral("Shiyakushomae")};
    f.destination = {QStringLiteral("山の上車庫"), QStringLiteral("やまのうえしゃこ"),
                     QStringLiteral("Yamanoue Shako")};
    // Ticket 2 costs 120 in cash and 118 by IC; without IC its fare is -1.
    for (int k = 1; k <= fares; ++k)
        f.fares.push_back({QString::number(k), 100 + 10 * k, ic ? 98 + 10 * k : -1});
    f.hasIc = ic;
    return f;
}

inline int pixelsNear(const QImage& image, const QRect& r, const QColor& colour,
                      int tolerance = 40) {
    // The tolerance applies to the three channel differences added up: 20 + 15 + 5 = 40 still
    // counts at the default. Parts of the rectangle outside the image are skipped.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!image.rect().contains(x, y)) continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                tolerance)
                ++n;
        }
    return n;
}

inline QImage picture(QWidget& w) {
    // A fixed format without alpha keeps the pixel values comparable whatever the platform's grab
    // returns.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The brightest pixel's largest channel.
inline int brightest(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            most = std::max({most, qRed(p), qGreen(p), qBlue(p)});
        }
    return most;
}

// GoogleTest finds PrintTo by the argument's type, so it has to stay in that type's namespace.
inline void PrintTo(const FareEntry& e, std::ostream* os) {
    *os << e.ticket.toStdString() << ":" << e.cash << "/" << e.ic;
}
inline void PrintTo(const StopNames& n, std::ostream* os) {
    *os << n.written.toStdString() << "|" << n.kana.toStdString() << "|" << n.english.toStdString();
}
