/*
 * Keeps the lamp's state and repaints only its own rectangle of the board. The setters ask the
 * board for an update, and paint() draws later from the stored state.
 */
#include "ui/StopLamp.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "widgets/DrawScale.h"

void StopLamp::setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    // A hidden lamp needs no repaint, but litChanged_ is still told.
    if (!hidden_) board_.update(geometry_);
    if (litChanged_) litChanged_();
}

void StopLamp::setVisible(bool visible) {
    if (visible == !hidden_) return;
    hidden_ = !visible;
    // Unconditional, since hiding must also redraw what lay beneath.
    board_.update(geometry_);
}

void StopLamp::place(double scale, QPoint origin) {
    const QRect at = DrawScale::scaled(kDesigned, scale).translated(origin);
    if (at == geometry_) return;
    if (!hidden_) board_.update(geometry_);
    geometry_ = at;
    if (!hidden_) board_.update(geometry_);
}

void StopLamp::paint(QPainter& p) const {
    if (hidden_) return;
    p.save();
    // An LED lamp: hard edges, dark red when off, bright when lit.
    p.fillRect(geometry_, lit_ ? QColor(200, 0, 0) : QColor(40, 0, 0));
    p.setPen(lit_ ? QColor(255, 240, 200) : QColor(90, 30, 30));
    QFont f(QStringLiteral("IPAGothic"));
    // Two thirds of the height, at least 8: 18 gives 12.
    f.setPixelSize(std::max(8, geometry_.height() * 2 / 3));
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.drawText(geometry_, Qt::AlignCenter, QString::fromUtf8(kCaption));
    p.restore();
}
