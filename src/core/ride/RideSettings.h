#pragma once

#include <QString>

#include "core/ride/Ride.h"

// The ride's own settings, in a file beside the settings file (386.ride.ini),
// which stays as it is: the stop-request and door sounds and the last choices
// of the ride menu. A missing or unreadable file gives the defaults.
struct RideSettings {
    QString stopRequestSound;
    QString doorSound;
    Ride::Clocking clocking = Ride::Clocking::Operator;
    int intervalS = 10;
    int timeScale = 1;

    static RideSettings load(const QString& path);
    // False when the file could not be written.
    bool save(const QString& path) const;
    bool operator==(const RideSettings&) const = default;
};
