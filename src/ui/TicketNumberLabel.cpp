#include "ui/TicketNumberLabel.h"

#include <QPainter>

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

void TicketNumberLabel::setCompactNumerals(bool compact) {
    if (compact == compactNumerals_) return;
    compactNumerals_ = compact;
    update();
}

QString TicketNumberLabel::compactDigits(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digits += QChar(u'0' + (c.unicode() - 0xFF10));
        else if (!c.isSpace())
            return {};
    }
    return digits;
}

void TicketNumberLabel::paintEvent(QPaintEvent* event) {
    const QString digits = compactNumerals_ ? compactDigits(text()) : QString();
    if (digits.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setFont(BoardFaces::compactNumeralFont(fontSize_ * zoom_));
    p.setPen(fromBgr(foreColor_));
    p.drawText(contentsRect(), Qt::AlignCenter, digits);
}
