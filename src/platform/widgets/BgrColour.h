#pragma once

#include <QColor>
#include <cstdint>

// Colours are stored as 0x00BBGGRR (red in the low byte), as the settings
// file holds them.
inline QColor fromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
