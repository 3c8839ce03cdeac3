#pragma once

#include <QChar>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

// The seven segments (and the point) of one digit position, drawn on whole
// pixels with a dark gap between neighbouring segments, as an LED digit looks.
// Which segments a character lights is read from the group's seven-segment
// face, so letters and signs look as that face draws them.
namespace DigitSegments {

enum Segment : uint8_t {
    A = 1 << 0,  // top
    B = 1 << 1,  // upper right
    C = 1 << 2,  // lower right
    D = 1 << 3,  // bottom
    E = 1 << 4,  // lower left
    F = 1 << 5,  // upper left
    G = 1 << 6,  // middle
    Point = 1 << 7,
    AllSeven = 0x7F,
};

// The segments the face of the style (1, 2, else 0) lights for a character;
// 0 for one it does not hold.
uint8_t segmentsOf(int faceStyle, QChar c);
// False for a character the face draws without advancing (the point): it
// lights the point of the position before it.
bool takesPosition(int faceStyle, QChar c);

// The pixels of every segment of a position of the given size, as rectangles
// relative to the position's top left.
struct Layout {
    std::array<std::vector<QRect>, 8> segments;  // in the bit order of Segment
    // Bars whose ends are cut to a point, one pixel a row.
    std::array<bool, 8> pointed{};
};
const Layout& layout(int faceStyle, QSize position);

// Fills the lit segments of one position whose top left is `origin`. At a
// scale other than 1 each segment fills its scaled bounding box, a pointed
// bar with ends cut one device pixel a row, so a zoomed digit is drawn anew
// rather than stretched.
void drawPosition(QImage& surface, QPoint origin, const Layout& layout, uint8_t segments,
                  QRgb colour, double scale = 1.0);

}  // namespace DigitSegments
