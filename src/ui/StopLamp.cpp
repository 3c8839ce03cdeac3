#include "ui/StopLamp.h"

#include <QPainter>
#include <algorithm>

#include "ui/BoardWindow.h"
#include "widgets/DrawScale.h"

StopLamp::StopLamp(BoardWindow& board) : QWidget(&board), board_(board) {
    setObjectName(QStringLiteral("lblStopLamp"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString::fromUtf8(kCaption));
    connect(&board, &BoardWindow::viewChanged, this, &StopLamp::place);
    place();
    show();
}

void StopLamp::setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    setAccessibleDescription(lit ? QStringLiteral("点灯") : QStringLiteral("消灯"));
    update();
}

void StopLamp::place() {
    setGeometry(DrawScale::scaled(kDesigned, board_.scale()).translated(board_.boardOrigin()));
    raise();
}

void StopLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An LED lamp: hard edges, dark red when off, bright when lit.
    p.fillRect(rect(), lit_ ? QColor(200, 0, 0) : QColor(40, 0, 0));
    p.setPen(lit_ ? QColor(255, 240, 200) : QColor(90, 30, 30));
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(std::max(8, height() * 2 / 3));
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(kCaption));
}
