#pragma once

#include <QString>
#include <array>

class OptionsModel;

// The options an announcement press reads, taken as they stand at the press.
struct TapeSoundOptions {
    bool alwaysFirstSound = false;  // Option2(2): always play txtSelectSound(3) going forward
    bool waitForSound = false;      // Option7(0): speak only when the sound has ended
    std::array<QString, 4> files;   // txtSelectSound(3) to txtSelectSound(6)
};

// The announcement options as they stand now.
TapeSoundOptions tapeSoundOptions(const OptionsModel& options);
