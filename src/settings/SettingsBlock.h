#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The settings file's fields in memory: only a transfer area between the
// windows' controls and the file.
namespace settings {

inline constexpr int kOptionFieldCount = 61;
inline constexpr int kCustomColourCount = 17;
inline constexpr int kCellCount = 60;

// One of fields 1 to 61: a text, or a number as its control holds it.
struct OptionField {
    int32_t number = 0;
    QString text;
    friend bool operator==(const OptionField&, const OptionField&) = default;
};

// Fields 62 to 68: the control panel's share.
struct PanelSettings {
    int16_t backPanel = 0;
    int32_t scrollSpeed = 0;
    int32_t scrollPause = 0;  // ms
    int16_t lateNight = 0;    // Check2
    int16_t preview = 0;      // Check4
    int32_t left = 0;         // twips
    int32_t top = 0;
    friend bool operator==(const PanelSettings&, const PanelSettings&) = default;
};

// Fields 69 and 70: the board window's position in twips.
struct BoardPosition {
    int32_t left = 0;
    int32_t top = 0;
    friend bool operator==(const BoardPosition&, const BoardPosition&) = default;
};

// One cell of field 73.
struct CellSetting {
    int16_t shift = 0;
    int16_t zeroMode = 0;
    int16_t fillZero = 0;
    friend bool operator==(const CellSetting&, const CellSetting&) = default;
};

struct SettingsBlock {
    std::array<OptionField, kOptionFieldCount> options{};  // index = field - 1
    PanelSettings panel;
    BoardPosition boardPosition;
    std::array<uint32_t, kCustomColourCount> customColours{};
    std::array<CellSetting, kCellCount> cellFormats{};  // cells 1 to 60

    OptionField& field(int number) { return options[static_cast<size_t>(number - 1)]; }
    const OptionField& field(int number) const { return options[static_cast<size_t>(number - 1)]; }
    friend bool operator==(const SettingsBlock&, const SettingsBlock&) = default;
};

}  // namespace settings

namespace settings {

// Window positions are kept in twips, 15 to the pixel.
inline constexpr int kTwipsPerPixel = 15;
inline int32_t twipsFromPixels(int pixels) { return pixels * kTwipsPerPixel; }
// Rounded to the nearest pixel; far-off values are held to what a window position can take.
int pixelsFromTwips(int32_t twips);

}  // namespace settings
