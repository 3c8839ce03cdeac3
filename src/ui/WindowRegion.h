#pragma once

#include <QRegion>

// A rounded-rectangle window region from (0, 0) to (width, height) in pixels
// with corner ellipses of ellipseWidth x ellipseHeight, as the window system's
// round-rect regions are made. Below 2 pixels a corner ellipse cuts nothing.
QRegion roundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight);
