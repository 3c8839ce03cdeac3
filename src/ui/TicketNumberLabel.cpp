#include "ui/TicketNumberLabel.h"

#include "platform/widgets/BgrColour.h"
#include "ui/BoardFaces.h"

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
    p.setColor(QPalette::WindowText, fromBgr(colour));
    setPalette(p);
}

void TicketNumberLabel::setZoom(double zoom) {
    zoom_ = zoom;
    applyFont();
}

void TicketNumberLabel::applyFont() {
    setFont(BoardFaces::font(fontName_, fontSize_ * zoom_, fontBold_));
}
