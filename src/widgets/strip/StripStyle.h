#pragma once

#include <cstdint>

// How the strip draws beyond its colours: the default is the strip as it
// always was (its border as its appearance gives it, dots as wide as the
// scale, only lit dots, the dot grid at the inner area's left).
struct StripStyle {
    // Dots of three device pixels or more drawn as discs.
    bool roundDots = false;
    // No border but the background: the board's face frames the strip.
    bool plainFrame = false;
    // The 16-dot grid centred in the inner area.
    bool centredDots = false;
    // Every dot of the grid drawn, the unlit ones in this colour (0x00BBGGRR).
    bool unlitDots = false;
    uint32_t unlitColour = 0;

    bool operator==(const StripStyle&) const = default;
};
