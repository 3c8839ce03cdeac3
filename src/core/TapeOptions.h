#pragma once

#include <QString>
#include <array>
#include <cstdint>

class OptionsModel;

// The options an announcement press reads, taken as they stand at the press.
struct TapeSoundOptions {
    bool alwaysFirstSound = false;  // Option2(2): always play txtSelectSound(3) going forward
    bool waitForSound = false;      // Option7(0): speak only when the sound has ended
    std::array<QString, 4> files;   // txtSelectSound(3) to txtSelectSound(6)
};

// The announcement options as they stand now.
TapeSoundOptions tapeSoundOptions(const OptionsModel& options);

// The sound before a line of that sound flag: going back, 1, 2, 3 choose
// txtSelectSound(4), (5), (6); going forward the same unless Option2(2) takes
// txtSelectSound(3) always. Empty: none.
QString soundForFlag(const TapeSoundOptions& options, int16_t flag);
QString soundForward(const TapeSoundOptions& options, int16_t flag);
