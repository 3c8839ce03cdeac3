#pragma once

#include <QSize>
#include <QString>
#include <array>

// How the board window is shown: its designed size times a zoom, or the
// whole screen with the board centred on black at the largest scale that fits.
struct BoardView {
    static constexpr std::array<int, 4> kZoomSteps = {100, 150, 200, 300};

    int zoomPercent = 100;
    bool fullScreen = false;

    bool operator==(const BoardView&) const = default;

    static bool isZoomStep(int percent);
    // Whether the board at a zoom fits on a screen's free area (100 % always
    // counts as fitting: it is the smallest there is).
    static bool fits(int percent, QSize designed, QSize screen);
    // The largest scale in half steps at which `designed` fits on `screen`
    // (half steps keep the strip's dot pitch whole pixels); at least 1.
    static double fullScreenScale(QSize screen, QSize designed);

    // The view kept in a small settings file of its own; a missing or
    // unreadable entry gives the default.
    static BoardView load(const QString& path);
    // False when the file could not be written.
    bool save(const QString& path) const;
};
