/*
 * Paints the board's background from the geometry in BoardLayout and the colours of a face, and
 * keeps recent results so that repeated calls do not paint again. All four entry points end in
 * draw(). The standard face at scale 1 is kept for good, while other faces at scale 1 and pictures
 * at other scales each have a cache of one entry. The caches are plain statics without a lock, so
 * calls must come from one thread.
 */
#include "ui/PanelPicture.h"

#include <QFont>
#include <QPainter>

#include "platform/widgets/BgrColour.h"
#include "ui/BoardLayout.h"
#include "widgets/DrawScale.h"

namespace PanelPicture {

namespace {

// The picture at a scale, every edge on a whole pixel of that scale.
QImage draw(double scale, const BoardStyle::Face& face) {
    const auto sc = [scale](const QRect& r) { return DrawScale::scaled(r, scale); };
    const QRect whole = sc(QRect(0, 0, kWidth, kHeight));
    // A new QImage holds undefined pixels, so the fill has to come before any drawing.
    QImage img(whole.size(), QImage::Format_RGB32);
    img.fill(fromBgr(face.panel));
    QPainter p(&img);

    // A faint rim so the frameless board has an edge on a dark desktop.
    const QColor rim = fromBgr(face.rim);
    p.fillRect(sc(QRect(0, 0, kWidth, 1)), rim);
    p.fillRect(sc(QRect(0, kHeight - 1, kWidth, 1)), rim);
    p.fillRect(sc(QRect(0, 0, 1, kHeight)), rim);
    p.fillRect(sc(QRect(kWidth - 1, 0, 1, kHeight)), rim);

    // Frame of the stop-name strip.
    const QRect strip = BoardLayout::toPixels(BoardLayout::kStrip);
    // The larger rectangle goes first. The inner one then leaves a ring 2 pixels wide of the
    // housing colour.
    p.fillRect(sc(strip.adjusted(-4, -4, 4, 4)), fromBgr(face.stripHousing));
    p.fillRect(sc(strip.adjusted(-2, -2, 2, 2)), fromBgr(face.stripHousingInner));

    // Vertical legend between the strip and the first column.
    QFont legend(QStringLiteral("IPAGothic"));
    legend.setPixelSize(DrawScale::scaled(15, scale));
    legend.setBold(true);
    p.setFont(legend);
    p.setPen(fromBgr(face.legend));
    const QString chars = QStringLiteral("整理券／運賃");
    const int left = strip.right() + 5;
    const int right = BoardLayout::cellPixels(1).left() - 5;
    const int step = 19;
    // Centres the column of characters on the strip: 6 characters at a step of 19 are 114 high, so
    // it starts 57 above the centre.
    const int top = strip.center().y() - step * static_cast<int>(chars.size()) / 2;
    for (int i = 0; i < chars.size(); ++i)
        p.drawText(sc(QRect(left, top + i * step, right - left, step)), Qt::AlignCenter,
                   QString(chars[i]));

    // One field per cell: a dark outline around a black label area and a grey digit area.
    for (int cell = 1; cell <= BoardLayout::kCellCount; ++cell) {
        const QRect label = BoardLayout::labelPixels(cell);
        const QRect digits = BoardLayout::cellPixels(cell);
        // One pixel larger than label and digit area together; the areas painted over it leave
        // this rim as the outline.
        const QRect field = label.united(digits).adjusted(-1, -1, 1, 1);
        p.fillRect(sc(field), fromBgr(face.fieldOutline));
        p.fillRect(sc(label), fromBgr(face.labelArea));
        p.fillRect(sc(QRect(label.left(), label.bottom() + 1, label.width(),
                            digits.top() - label.bottom() - 1)),
                   fromBgr(face.fieldOutline));
        p.fillRect(sc(digits), fromBgr(face.digitArea));
    }
    return img;
}

}  // namespace

const BoardStyle::Face& standardFace() { return BoardStyles::of(BoardStyle::Id::Standard).face; }

QImage builtIn() {
    static const QImage picture = draw(1.0, standardFace());
    return picture;
}

QImage builtInAt(double scale) { return builtInAt(scale, standardFace()); }

QImage builtIn(const BoardStyle::Face& face) {
    // Keeps the standard picture out of the one-entry cache below, so switching between it and one
    // other look draws nothing anew.
    if (face == standardFace()) return builtIn();
    static QImage last;
    static BoardStyle::Face lastFace{};
    if (last.isNull() || !(lastFace == face)) {
        // Images returned earlier keep their pixels, because assigning here only drops this
        // cache's share of them.
        last = draw(1.0, face);
        lastFace = face;
    }
    return last;
}

QImage builtInAt(double scale, const BoardStyle::Face& face) {
    if (scale == 1.0) return builtIn(face);
    static QImage last;
    // No picture is drawn at scale 0, so the first call with a real scale misses the cache and
    // draws.
    static double lastScale = 0;
    static BoardStyle::Face lastFace{};
    // An exact comparison of doubles is enough: a scale that differs slightly only costs another
    // drawing.
    if (lastScale != scale || !(lastFace == face)) {
        last = draw(scale, face);
        lastScale = scale;
        lastFace = face;
    }
    return last;
}

}  // namespace PanelPicture
