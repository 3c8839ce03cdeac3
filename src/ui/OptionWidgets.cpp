/*
 * Paints the option dialog's special buttons and forwards clicks from a detached caption. The
 * painted buttons let the style draw what it can and draw the rest themselves: wrapped text, or a
 * flat face in the palette's Button colour. That palette colour is how an option's colour reaches
 * ColourButton.
 */
#include "ui/OptionWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

PageButton::PageButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setCheckable(true);
    setAutoExclusive(true);
}

void PageButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel is the face without its caption, which is drawn below so that it can wrap.
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect inside = rect().adjusted(4, 2, -4, -2);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

QColor ColourButton::frameFor(const QColor& face) {
    // Weighted brightness from 0 to 255, split at 128. Pure red gives 299 * 255 / 1000 = 76 and a
    // white frame; yellow gives 225 and a black one.
    const int luma = (299 * face.red() + 587 * face.green() + 114 * face.blue()) / 1000;
    return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

void ColourButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor frame =
        isEnabled() ? frameFor(face) : palette().color(QPalette::Disabled, QPalette::WindowText);
    // The whole button is filled with the frame colour first; the face then covers all but the
    // border.
    p.fillRect(rect(), frame);
    // Pressed or focused, the frame thickens, as a raised face would sink.
    const int width = isDown() || hasFocus() ? 2 : 1;
    p.fillRect(rect().adjusted(width, width, -width, -width), face);
}

WrappedRadioButton::WrappedRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {}

void WrappedRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int indicatorHeight =
        style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    QStyleOptionButton mark = option;
    // The mark sits at the top, beside the first line of text, instead of being centred over all
    // the lines.
    mark.rect = QRect(0, 1, indicator, indicatorHeight);
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, mark);
    const int gap = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    const QRect textRect = rect().adjusted(indicator + gap, 0, 0, 0);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        // initFrom() sets the rectangle to the whole widget, so the text's own must be set after
        // it.
        focus.initFrom(this);
        focus.rect = textRect;
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

CaptionTail::CaptionTail(const QString& text, QAbstractButton& box, QWidget* parent)
    : QLabel(text, parent), box_(box) {}

// Acts on release and only inside the label, so dragging off before letting go cancels the click.
// The box must outlive this label, which holds a plain reference to it.
void CaptionTail::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        box_.isEnabled())
        box_.click();
    QLabel::mouseReleaseEvent(event);
}
