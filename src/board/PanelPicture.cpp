#include "PanelPicture.h"

#include <QFont>
#include <QPainter>

#include "board/BoardLayout.h"

namespace PanelPicture {

namespace {

QImage draw() {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(kPanel);
    QPainter p(&img);

    // A faint rim so the frameless board has an edge on a dark desktop.
    p.setPen(QColor(48, 48, 48));
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);

    // Frame of the stop-name strip.
    const QRect strip = BoardLayout::toPixels(BoardLayout::kChimeiCtl);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 96, 96));
    p.drawRect(strip.adjusted(-4, -4, 4, 4));
    p.setBrush(QColor(24, 24, 24));
    p.drawRect(strip.adjusted(-2, -2, 2, 2));

    // Vertical legend between the strip and the first column.
    QFont legend(QStringLiteral("IPAGothic"));
    legend.setPixelSize(15);
    legend.setBold(true);
    p.setFont(legend);
    p.setPen(QColor(200, 200, 200));
    const QString chars = QStringLiteral("整理券／運賃");
    const int left = strip.right() + 5;
    const int right = BoardLayout::cellPixels(1).left() - 5;
    const int step = 19;
    const int top = strip.center().y() - step * static_cast<int>(chars.size()) / 2;
    for (int i = 0; i < chars.size(); ++i)
        p.drawText(QRect(left, top + i * step, right - left, step), Qt::AlignCenter,
                   QString(chars[i]));

    // One field per cell: a dark outline around a black label area and a grey digit area.
    for (int cell = 1; cell <= BoardLayout::kCellCount; ++cell) {
        const QRect label = BoardLayout::labelPixels(cell);
        const QRect digits = BoardLayout::cellPixels(cell);
        const QRect field = label.united(digits).adjusted(-1, -1, 1, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(field);
        p.fillRect(label, QColor::fromRgb(kLabelArea));
        p.fillRect(QRect(label.left(), label.bottom() + 1, label.width(),
                         digits.top() - label.bottom() - 1),
                   QColor(40, 40, 40));
        p.fillRect(digits, QColor::fromRgb(kDigitArea));
    }
    return img;
}

}  // namespace

QImage builtIn() {
    static const QImage picture = draw();
    return picture;
}

}  // namespace PanelPicture
