/*
 * A centred text label that stores font name, size and weight separately; changing one rebuilds
 * the font from all three, while the colour goes through the palette.
 */
#include "TicketNumberLabel.h"

#include "board/BoardFaces.h"

TicketNumberLabel::TicketNumberLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(false);
    applyFont();
    setForeColor(foreColor_);
}

void TicketNumberLabel::setFontName(const QString& windowsFace) {
    fontName_ = windowsFace;
    applyFont();
}

void TicketNumberLabel::setFontSize(double points) {
    fontSize_ = points;
    applyFont();
}

void TicketNumberLabel::setFontBold(bool bold) {
    fontBold_ = bold;
    applyFont();
}

void TicketNumberLabel::setForeColor(uint32_t colour) {
    foreColor_ = colour;
    QPalette p = palette();
    // Red sits in the low byte, then green, then blue: 0x0080FF gives red 255, green 128, blue 0.
    p.setColor(QPalette::WindowText,
               QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF)));
    setPalette(p);
}

void TicketNumberLabel::applyFont() { setFont(BoardFaces::font(fontName_, fontSize_, fontBold_)); }
