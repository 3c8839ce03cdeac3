/*
 * Computes the top of each character cell from a table of spacings for short names and a fixed
 * pitch for the rest; no characters give no cells and the default height.
 */
#include "widgets/strip/StripLayout.h"

#include <cstddef>

StripLayout StripLayout::forCharacters(int count, int mode) {
    StripLayout layout;
    if (count <= 0) return layout;
    int first = 0;
    int pitch = kCellPitch;
    switch (count) {
        case 1:
            first = 80;
            pitch = 0;
            break;
        case 2:
            first = mode == kCloseTwoMode ? 48 : 32;
            pitch = mode == kCloseTwoMode ? 64 : 96;
            break;
        case 3:
            first = 16;
            pitch = 64;
            break;
        case 4:
            first = 8;
            pitch = 48;
            break;
        case 5:
            first = 4;
            pitch = 38;
            break;
        default:
            break;
    }
    layout.cellTops.reserve(static_cast<size_t>(count));
    // Five characters stand at 4, 42, 80, 118 and 156; seven run from 0 to 192 on a 224-pixel
    // strip.
    for (int k = 0; k < count; ++k) layout.cellTops.push_back(first + pitch * k);
    if (count > kLongestStatic) layout.stripHeight = kCellPitch * count;
    return layout;
}
