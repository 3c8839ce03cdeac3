#pragma once

#include <QRect>
#include <cmath>

// The board is designed in pixels of a 96-dpi screen; zoom and the screen's
// device pixel ratio multiply them. Every scaled edge is rounded on its own,
// so neighbouring rectangles still meet and an integer scale multiplies every
// position and size exactly.
namespace DrawScale {

inline int scaled(int designed, double scale) {
    return static_cast<int>(std::lround(designed * scale));
}

inline QRect scaled(const QRect& designed, double scale) {
    const int left = scaled(designed.x(), scale), top = scaled(designed.y(), scale);
    return QRect(left, top, scaled(designed.x() + designed.width(), scale) - left,
                 scaled(designed.y() + designed.height(), scale) - top);
}

inline QSize scaled(QSize designed, double scale) {
    return {scaled(designed.width(), scale), scaled(designed.height(), scale)};
}

}  // namespace DrawScale
