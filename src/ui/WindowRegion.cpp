/*
 * Builds the region from strips one pixel high, each shortened at both ends by the corner curve at
 * that row's middle.
 */
#include "ui/WindowRegion.h"

#include <algorithm>
#include <cmath>

QRegion roundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight) {
    if (width <= 0 || height <= 0) return QRegion();
    const double rx = std::min(ellipseWidth, width) / 2.0;
    const double ry = std::min(ellipseHeight, height) / 2.0;
    if (rx < 1.0 || ry < 1.0) return QRegion(0, 0, width, height);
    QRegion region;
    for (int y = 0; y < height; ++y) {
        // Distance into the corner band from the ellipse centre line.
        const double fromTop = ry - (y + 0.5);
        const double fromBottom = (y + 0.5) - (height - ry);
        const double d = std::max(fromTop, fromBottom);
        // With 10 x 10 ellipses, row 0 has d = 4.5 and an inset of 3; row 4 has d = 0.5 and an
        // inset of 0.
        int inset = 0;
        if (d > 0)
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(1.0 - (d / ry) * (d / ry))));
        region += QRegion(inset, y, width - 2 * inset, 1);
    }
    return region;
}
