#pragma once

#include <array>
#include <cstdint>

// One character printed black on white on the 16 x 16 glyph surface: a set
// bit is a pure-black pixel, that is, a lit dot.
struct GlyphBitmap {
    static constexpr int kSize = 16;
    // Row j, bit i (from the least significant) is column i.
    std::array<uint16_t, kSize> rows{};

    bool isBlack(int column, int row) const {
        if (column < 0 || column >= kSize || row < 0 || row >= kSize) return false;
        return (rows[row] >> column) & 1u;
    }
    void setBlack(int column, int row) {
        if (column < 0 || column >= kSize || row < 0 || row >= kSize) return;
        rows[row] |= static_cast<uint16_t>(1u << column);
    }
    bool isBlank() const {
        for (uint16_t r : rows)
            if (r) return false;
        return true;
    }
    // Mirrored about the main diagonal: (i, j) becomes (j, i).
    GlyphBitmap transposed() const {
        GlyphBitmap t;
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i)
                if (isBlack(i, j)) t.setBlack(j, i);
        return t;
    }
    bool operator==(const GlyphBitmap&) const = default;
};
