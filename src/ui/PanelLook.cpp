/*
 * Sets the look of the panel's controls in two ways. Standard widgets get an edited copy of their
 * palette, while buttons, boxed labels and group frames paint themselves with the shared greys
 * below. A disabled control must be greyed by whichever way it uses: through the palette's
 * Disabled group, or by asking isEnabled() while painting.
 */
#include "ui/PanelLook.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

namespace {
const QColor kCaption = Qt::white;
const QColor kGreyed(0x80, 0x80, 0x80);
const QColor kFrameGrey(0x60, 0x60, 0x60);
const QColor kButtonBorder(0x40, 0x40, 0x40);

// Active and Inactive get the same colour, so captions do not change when the window loses focus.
void setCaptionColours(QPalette& p, const QColor& colour) {
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
        p.setColor(QPalette::Disabled, role, kGreyed);
    }
}
}  // namespace

namespace panel_look {

void setDarkSurface(QWidget* surface) {
    QPalette p = surface->palette();
    setCaptionColours(p, kCaption);
    surface->setPalette(p);
}

void setDigitListLook(QListWidget* list) {
    QPalette p = list->palette();
    // Set without a colour group, these colours hold for all of them, so a disabled list looks the
    // same as an enabled one.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, kFrameGrey);  // the box
    p.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    p.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(p);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    // Dark arrows on the scroll bar.
    QScrollBar* bar = list->verticalScrollBar();
    QPalette arrows = bar->palette();
    const QPalette standard = QApplication::palette(bar);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        arrows.setColor(QPalette::Active, role, Qt::black);
        arrows.setColor(QPalette::Inactive, role, Qt::black);
        // The disabled arrow keeps the application's own colour, so a bar with nothing to scroll
        // still looks different from a usable one.
        arrows.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
    }
    bar->setPalette(arrows);
}

void paintBox(QWidget* widget, const QColor& fill, const QColor& border) {
    QPainter painter(widget);
    painter.fillRect(widget->rect(), fill);
    painter.setPen(border);
    // A one-pixel pen draws one pixel beyond a rectangle's width and height. For a widget 100 wide
    // the rectangle is 99, and the line covers x 0 to 99.
    painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}

}  // namespace panel_look

PanelButton::PanelButton(const QString& text, QWidget* parent, Kind kind)
    : QPushButton(text, parent), kind_(kind) {}

void PanelButton::paintEvent(QPaintEvent*) {
    const bool yellow = kind_ == Kind::Mode || kind_ == Kind::Data;
    const bool down = isDown();
    QColor fill, text = Qt::black;
    if (yellow) {
        // Disabled is tested before pressed, so a disabled yellow button has one look only.
        fill = !isEnabled() ? QColor(0x80, 0x80, 0x40)
               : down       ? QColor(0xC8, 0xC8, 0x00)
                            : QColor(0xFF, 0xFF, 0x00);
        if (!isEnabled()) text = QColor(0x40, 0x40, 0x20);
    } else {
        // A checked button keeps the pressed grey, which is how a latched button shows its state.
        fill = down || isChecked() ? QColor(0x90, 0x90, 0x90) : QColor(0xC0, 0xC0, 0xC0);
        if (!isEnabled()) text = kGreyed;
    }
    const int margin = kind_ == Kind::Digit || kind_ == Kind::Mode ? 2 : 0;
    // The extra 1 makes room for the pen. A key 40 wide with margin 2 gets a box from x 2 with
    // width 35, whose border ends at x 37 and leaves 2 pixels free on the right as well.
    const QRect box = rect().adjusted(margin, margin, -margin - 1, -margin - 1);
    QPainter painter(this);
    painter.fillRect(box, fill);
    painter.setPen(kButtonBorder);
    painter.drawRect(box);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(box.adjusted(1, 1, 0, 0), Qt::AlignCenter | Qt::TextShowMnemonic,
                     this->text());
}

BoxedLabel::BoxedLabel(QWidget* parent) : QLabel(parent) {
    // The desktop's typeface, kept off the box by half an x on the aligned side.
    setFont(QApplication::font());
    // Keeps the text off the outermost pixel, where paintEvent draws the box.
    setContentsMargins(1, 1, 1, 1);
    setIndent(fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
}

void BoxedLabel::paintEvent(QPaintEvent* event) {
    // The label paints first, so its background cannot cover the box.
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kGreyed);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PanelGroupBox::paintEvent(QPaintEvent*) {
    constexpr int kTop = 6, kTitleLeft = 6, kTitlePad = 4;
    QPainter painter(this);
    const QFontMetrics fm(font());
    // The gap includes the padding on both sides. A caption 40 wide gives 48, so the gap runs from
    // x 6 to 53 and the line goes on at 54.
    const int titleWidth = fm.horizontalAdvance(title()) + 2 * kTitlePad;
    painter.setPen(kFrameGrey);
    const int right = width() - 1, bottom = height() - 1;
    // The top line leaves a gap for the caption.
    painter.drawLine(0, kTop, kTitleLeft - 1, kTop);
    painter.drawLine(kTitleLeft + titleWidth, kTop, right, kTop);
    painter.drawLine(0, kTop, 0, bottom);
    painter.drawLine(right, kTop, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
    painter.setPen(isEnabled() ? kCaption : kGreyed);
    painter.drawText(QRect(kTitleLeft + kTitlePad, 0, titleWidth, fm.height()),
                     Qt::AlignLeft | Qt::AlignTop, title());
}
