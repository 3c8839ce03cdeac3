/*
 * Holds the text, look and place of a label that the board draws, and asks the board to redraw the
 * label's rectangle when one of them changes. Name, size, weight and zoom all meet in applyFont(),
 * which rebuilds the cached font. paint() uses that font, or a compact numeral face when compact
 * numerals are on and the text is a number.
 */
#include "ui/TicketNumberLabel.h"

#include <QPainter>
#include <QWidget>

#include "platform/widgets/BgrColour.h"
#include "ui/BoardFaces.h"

TicketNumberLabel::TicketNumberLabel(QWidget& board, QString name)
    : board_(board), name_(std::move(name)) {
    applyFont();
}

void TicketNumberLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    repaint();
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
    if (colour == foreColor_) return;
    foreColor_ = colour;
    repaint();
}

void TicketNumberLabel::setZoom(double zoom) {
    zoom_ = zoom;
    applyFont();
}

void TicketNumberLabel::setGeometry(const QRect& place) {
    if (place == geometry_) return;
    // Two updates are needed: the old place must be cleared of the text and the new one drawn.
    repaint();
    geometry_ = place;
    repaint();
}

void TicketNumberLabel::setVisible(bool visible) {
    if (visible == !hidden_) return;
    hidden_ = !visible;
    // Not repaint(), which does nothing once hidden_ is true and would leave the text on the
    // board.
    board_.update(geometry_);
}

void TicketNumberLabel::applyFont() {
    // As a child widget's font would be: what the board leaves unset comes from the board's.
    font_ = BoardFaces::font(fontName_, fontSize_ * zoom_, fontBold_).resolve(board_.font());
    repaint();
}

void TicketNumberLabel::repaint() const {
    if (!hidden_) board_.update(geometry_);
}

void TicketNumberLabel::setCompactNumerals(bool compact) {
    if (compact == compactNumerals_) return;
    compactNumerals_ = compact;
    repaint();
}

// Full-width digits become ASCII ones and spaces are dropped: "１２ 3" gives "123". One other
// character, as in "12A", empties the whole result. A blank text gives an empty result too.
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

void TicketNumberLabel::paint(QPainter& p) const {
    if (hidden_ || text_.isEmpty()) return;
    const QString digits = compactNumerals_ ? compactDigits(text_) : QString();
    p.save();
    p.setPen(fromBgr(foreColor_));
    // Empty means either that compact numerals are off or that the text is no number; both take
    // the ordinary font.
    if (digits.isEmpty()) {
        // Laid out as a centred plain-text label lays it out.
        p.setFont(font_);
        p.drawText(geometry_, Qt::AlignCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight,
                   text_);
    } else {
        p.setFont(BoardFaces::compactNumeralFont(fontSize_ * zoom_).resolve(board_.font()));
        p.drawText(geometry_, Qt::AlignCenter, digits);
    }
    p.restore();
}
