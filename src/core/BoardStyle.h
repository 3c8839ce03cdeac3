#pragma once

#include <QString>
#include <array>
#include <cstdint>

class OptionsModel;

// A look of the board (表示スタイル): the colours the options hold, which
// choosing the look writes into them, and what the options cannot express:
// the face around the cells, the strip's frame and dots, the labels' face.
// Plain data, so every view of the board and the recorder draw with it.
// Colours are 0x00BBGGRR, as the options hold them.
struct BoardStyle {
    enum class Id { Standard, LedAmber, LedRed, LedWhite, Lcd };
    // Sunken: the strip's own border as its appearance gives it; Plain: none
    // but the strip's background, the face's housing framing it.
    enum class StripFrame { Sunken, Plain };
    // Round: dots of three device pixels or more drawn as discs.
    enum class DotShape { AsScaled, Round };
    // CompactNumerals: label numbers in half-width digits of one height.
    enum class LabelFace { FullWidth, CompactNumerals };

    // The panel around the cells (the built-in picture's colours).
    struct Face {
        uint32_t panel, rim, stripHousing, stripHousingInner, legend, fieldOutline, labelArea,
            digitArea;
        bool operator==(const Face&) const = default;
    };

    Id id;
    const char* key;       // in the look file
    const char16_t* name;  // in the menu

    std::array<uint32_t, 3> labelColours;  // backlight OFF, ON1, ON2
    uint32_t digitBack, digitUnlit, digitLit;
    uint32_t stripBack, stripFore;

    Face face;
    StripFrame stripFrame;
    DotShape dots;
    bool unlitDots;
    uint32_t unlitDot;
    // The dot grid centred in the strip's inner area, not at its left.
    bool centredDots;
    LabelFace labelFace;

    QString displayName() const { return QString::fromUtf16(name); }
    // Writes the look's colours into the options (the dialog shows them).
    void writeColours(OptionsModel& options) const;
};

namespace BoardStyles {

// 0xRRGGBB as a colour written on the web, turned into 0x00BBGGRR.
constexpr uint32_t rgb(uint32_t rrggbb) {
    return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

// Every look, in the menu's order; 標準 first.
const std::array<BoardStyle, 5>& all();
const BoardStyle& of(BoardStyle::Id id);
// The look named so in the look file; 標準 for any other word.
const BoardStyle& forKey(const QString& key);

// The look kept in a small file of its own beside the settings file; a
// missing or unreadable file gives 標準.
BoardStyle::Id load(const QString& path);
// False when the file could not be written.
bool save(const QString& path, BoardStyle::Id id);

}  // namespace BoardStyles
