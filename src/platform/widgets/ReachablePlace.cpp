/*
 * Keeps a window position if enough of the window's top strip shows on one screen, and otherwise
 * moves it into the available area nearest to its top-left corner. One loop does both, remembering
 * the nearest area until a screen shows the strip.
 */
#include "platform/widgets/ReachablePlace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace {
// A title bar's worth of the top edge, and enough of its width to grab.
constexpr int kStripHeight = 24, kStripWidth = 64;

qint64 distance(const QRect& screen, QPoint p) {
    // Zero within the screen's span, else the gap: with a right edge of 1919, x = 2000 gives 81.
    const qint64 dx =
        std::max({qint64(screen.left()) - p.x(), qint64(0), qint64(p.x()) - screen.right()});
    const qint64 dy =
        std::max({qint64(screen.top()) - p.y(), qint64(0), qint64(p.y()) - screen.bottom()});
    return dx * dx + dy * dy;
}
}  // namespace

QPoint reachablePlace(QPoint topLeft, QSize size) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return topLeft;
    const int width = std::max(size.width(), 1);
    const QRect strip(topLeft, QSize(width, std::min(std::max(size.height(), 1), kStripHeight)));
    QRect nearest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        const QRect seen = area.intersected(strip);
        // A window 40 pixels wide must show its full width, a wider one at least 64 pixels.
        if (seen.width() >= std::min(width, kStripWidth) && seen.height() >= strip.height() / 2)
            return topLeft;
        const qint64 d = distance(area, topLeft);
        if (d < best) {
            best = d;
            nearest = area;
        }
    }
    // The inner max keeps clamp's bounds in order when the window is larger than the area, which
    // puts it at the left edge.
    const int x = std::clamp(topLeft.x(), nearest.left(),
                             std::max(nearest.left(), nearest.right() + 1 - width));
    const int y = std::clamp(topLeft.y(), nearest.top(),
                             std::max(nearest.top(), nearest.bottom() + 1 - size.height()));
    return {x, y};
}
