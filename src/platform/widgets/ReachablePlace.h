#pragma once

#include <QPoint>
#include <QSize>

// Where a window of `size` placed at `topLeft` can be reached: the place as
// it is when a strip along its top edge (where its title bar is) lies on a
// screen, else the nearest place on the screen nearest to it. A settings file
// from another set of screens must not put a window where it cannot be seen.
QPoint reachablePlace(QPoint topLeft, QSize size);
