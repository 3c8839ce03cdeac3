#pragma once

#include <vector>

// Where the characters of a name stand on the strip: up to six are spread to
// fill the 192-pixel window, seven or more are stacked at a 32-pixel pitch on
// a strip that grows to hold them (and then scrolls).
struct StripLayout {
    static constexpr int kVisibleHeight = 192;
    static constexpr int kCellPitch = 32;
    static constexpr int kCellX = 2;
    static constexpr int kLongestStatic = 6;
    // Mode that selects the close layout of a two-character name.
    static constexpr int kCloseTwoMode = 2;

    std::vector<int> cellTops;
    int stripHeight = kVisibleHeight;

    bool scrolls() const { return static_cast<int>(cellTops.size()) > kLongestStatic; }

    static StripLayout forCharacters(int count, int mode);
};
