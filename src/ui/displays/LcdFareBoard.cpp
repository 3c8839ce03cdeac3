/*
 * Paints the fares at a stop as pages of slots, each with a ticket number, the cash fare and, on
 * routes with IC fares, a second fare below. setFacts takes in a new state and settles whether the
 * page stays; after that the cycle turns the pages, and both paths renew the accessible text and
 * ask for a repaint. Slot geometry is worked out once in design coordinates: painting uses it
 * under the scaling of beginDesign, and slotRect converts it to widget pixels.
 */
#include "ui/displays/LcdFareBoard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/displays/DisplayPainting.h"

namespace {

// Design units, not widget pixels. The body starts 4 units below the header.
constexpr int kHeader = 44, kLegend = 64, kColumnWidth = 128, kBodyTop = 48;
const QColor kTicketBand(0x1f, 0x4e, 0x9a);

}  // namespace

LcdFareBoard::LcdFareBoard(std::unique_ptr<ScrollClock> clock, QWidget* parent)
    : QWidget(parent), cycle_(clock ? std::move(clock) : makeRealScrollClock(), kPageInterval) {
    setObjectName(QStringLiteral("lcdFareBoard"));
    setAccessibleName(QStringLiteral("液晶運賃表示器"));
    // Holds because beginDesign fills the whole widget black first, even for a blank board.
    setAttribute(Qt::WA_OpaquePaintEvent);
    cycle_.setOnStep([this](int) {
        updateAccessibleText();
        update();
    });
    updateAccessibleText();
}

QColor LcdFareBoard::colourOf(Part part) {
    switch (part) {
        case Part::Ticket:
            return Qt::white;
        case Part::Cash:
            return QColor(0xff, 0xc8, 0x20);
        case Part::Ic:
            return QColor(0x40, 0xe8, 0x70);
    }
    return Qt::white;
}

void LcdFareBoard::setFacts(const DisplayFacts& facts) {
    // Compared before facts_ is replaced. A lit stop button or a changed fare alone does not make
    // a new stop, so neither sends the reader back to the first page.
    const bool sameStop = facts.stop == facts_.stop && facts.notice == facts_.notice &&
                          facts.blank == facts_.blank && facts.hasIc == facts_.hasIc;
    facts_ = facts;
    const int n = static_cast<int>(facts_.fares.size());
    // Rounded up: with 8 to a page, 9 fares give (9 + 7) / 8 = 2 pages. A stop without fares still
    // has one page, while a blank board has 0, which makes the test below true and stops the
    // cycle.
    const int pages = facts_.blank ? 0 : std::max(1, (n + perPage() - 1) / perPage());
    // The same stop keeps its page, unless there are fewer pages now.
    if (!sameStop || cycle_.current() >= pages) {
        cycle_.setCount(pages);
        // setCount does nothing when the count is equal, so a new stop with as many pages as the
        // last needs this to begin at its first page with a full interval.
        cycle_.restart();
    } else {
        // An equal count leaves both the page and the running wait alone; a different one begins
        // again at the first page.
        cycle_.setCount(pages);
    }
    updateAccessibleText();
    update();
}

// The last page may be shorter, and a page past the end gives an empty list.
std::vector<FareEntry> LcdFareBoard::pageEntries(int page) const {
    const auto begin = static_cast<size_t>(page) * static_cast<size_t>(perPage());
    std::vector<FareEntry> out;
    for (size_t i = begin; i < facts_.fares.size() && i < begin + static_cast<size_t>(perPage());
         ++i)
        out.push_back(facts_.fares[i]);
    return out;
}

// The current page in words, for the accessible description: ticket 3 at 210 with an IC fare of
// 200 reads "3番 210円 IC 200円". A notice replaces all of it, as it does in the picture.
QString LcdFareBoard::shownText() const {
    if (facts_.blank) return QString();
    if (!facts_.notice.isEmpty()) return facts_.notice;
    QStringList items;
    for (const FareEntry& e : pageEntries(page())) {
        QString item = QStringLiteral("%1番 %2円").arg(e.ticket).arg(e.cash);
        if (facts_.hasIc && e.ic >= 0) item += QStringLiteral(" IC %1円").arg(e.ic);
        items << item;
    }
    QString head = facts_.stop.written;
    if (facts_.stopRequested) head += QStringLiteral(" とまります");
    if (pageCount() > 1) head += QStringLiteral(" %1/%2").arg(page() + 1).arg(pageCount());
    return items.isEmpty() ? head : head + QStringLiteral("：") + items.join(QStringLiteral("、"));
}

void LcdFareBoard::updateAccessibleText() {
    const QString text = shownText();
    // Set only when it differs, so repeated updates do not report a change that is none.
    if (accessibleDescription() != text) setAccessibleDescription(text);
}

QRect LcdFareBoard::pictureRect() const { return DisplayPainting::fitted(rect(), kDesign); }

// Slots run left to right, then down. Column 1 starts at 64 + 128 = 192, to the right of the
// legend.
QRect LcdFareBoard::designSlot(int slot, Part part) const {
    const int column = slot % kColumns, row = slot / kColumns;
    const int x = kLegend + column * kColumnWidth;
    const int rowHeight = (kDesign.height() - kBodyTop) / rows();
    const int top = kBodyTop + row * rowHeight;
    // A band with the number, then the fare, then (two tiers) the IC fare.
    const int band = facts_.hasIc ? 28 : 32;
    // In a row 100 high, two tiers get (100 - 28) / 2 = 36 each, and a single tier gets 100 - 32 =
    // 68.
    const int fare = facts_.hasIc ? (rowHeight - band) / 2 : rowHeight - band;
    switch (part) {
        case Part::Ticket:
            return {x, top, kColumnWidth, band};
        case Part::Cash:
            return {x, top + band, kColumnWidth, fare};
        case Part::Ic:
            return facts_.hasIc ? QRect(x, top + band + fare, kColumnWidth, fare) : QRect();
    }
    return {};
}

// Has to apply the same offset and scale as beginDesign, or the result no longer matches what is
// painted. toAlignedRect rounds outwards, so neighbouring slots may share a pixel line.
QRect LcdFareBoard::slotRect(int slot, Part part) const {
    const QRect picture = pictureRect();
    const QRect d = designSlot(slot, part);
    if (d.isEmpty() || picture.isEmpty()) return {};
    const double sx = double(picture.width()) / kDesign.width(),
                 sy = double(picture.height()) / kDesign.height();
    return QRectF(picture.left() + d.left() * sx, picture.top() + d.top() * sy, d.width() * sx,
                  d.height() * sy)
        .toAlignedRect();
}

void LcdFareBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!DisplayPainting::beginDesign(p, rect(), pictureRect(), kDesign, facts_.blank)) return;
    using DisplayPainting::fitText;

    p.fillRect(QRect(0, 0, kDesign.width(), kHeader), QColor(0x24, 0x2c, 0x38));
    p.setPen(Qt::white);
    const QString head = facts_.notice.isEmpty() ? facts_.stop.written : facts_.notice;
    // The right of the header is left to the page and the board's とまります lamp.
    fitText(p, QRect(12, 4, 440, kHeader - 8), head, 32, Qt::AlignVCenter | Qt::AlignLeft);
    if (pageCount() > 1) {
        p.setPen(QColor(0xc0, 0xc8, 0xd0));
        fitText(p, QRect(560, 8, 132, kHeader - 16),
                QStringLiteral("%1 / %2").arg(page() + 1).arg(pageCount()), 24,
                Qt::AlignVCenter | Qt::AlignRight);
    }
    // A notice ends the painting here, before the grid, so it needs its own darkening.
    if (!facts_.notice.isEmpty()) {
        if (facts_.unlit) DisplayPainting::unlit(p, QRect(QPoint(0, 0), kDesign));
        return;
    }

    // The legend at the left of each block.
    for (int b = 0; b < rows(); ++b) {
        const int slot = b * kColumns;
        const auto legend = [&](Part part, const QString& text) {
            QRect r = designSlot(slot, part);
            // setLeft keeps the right edge and so widens the rectangle; setWidth then pulls that
            // edge in to the legend's width. Only the vertical extent of the block's first slot
            // remains.
            r.setLeft(0);
            r.setWidth(kLegend);
            p.setPen(part == Part::Ticket ? Qt::white : colourOf(part));
            if (part == Part::Ticket) p.fillRect(r.adjusted(2, 2, -2, -2), kTicketBand);
            fitText(p, r.adjusted(4, 2, -4, -2), text, 16, Qt::AlignCenter);
        };
        legend(Part::Ticket, QStringLiteral("整理券"));
        legend(Part::Cash, facts_.hasIc ? QStringLiteral("現金") : QStringLiteral("運賃"));
        if (facts_.hasIc) legend(Part::Ic, QStringLiteral("IC"));
    }

    const std::vector<FareEntry> entries = pageEntries(page());
    for (int slot = 0; slot < perPage(); ++slot) {
        const QRect number = designSlot(slot, Part::Ticket);
        // Drawn before the check for an entry, so unused slots on a short page keep their empty
        // band.
        p.fillRect(number.adjusted(2, 2, -2, -2), kTicketBand);
        if (slot >= static_cast<int>(entries.size())) continue;
        const FareEntry& e = entries[static_cast<size_t>(slot)];
        p.setPen(colourOf(Part::Ticket));
        fitText(p, number.adjusted(4, 1, -4, -1), e.ticket, 30, Qt::AlignCenter);
        p.setPen(colourOf(Part::Cash));
        fitText(p, designSlot(slot, Part::Cash).adjusted(3, 8, -3, -8), QString::number(e.cash), 52,
                Qt::AlignCenter);
        // A ticket without an IC fare has -1 here and leaves its second tier empty.
        if (facts_.hasIc && e.ic >= 0) {
            p.setPen(colourOf(Part::Ic));
            fitText(p, designSlot(slot, Part::Ic).adjusted(3, 8, -3, -8), QString::number(e.ic), 52,
                    Qt::AlignCenter);
        }
    }
    // Comes after all other drawing, since it darkens only what is already painted.
    if (facts_.unlit) DisplayPainting::unlit(p, QRect(QPoint(0, 0), kDesign));
}

void LcdFareBoard::mousePressEvent(QMouseEvent* event) {
    // The board moves by any press on its picture, as the LED board's surface does.
    if (event->button() == Qt::LeftButton && !window()->isFullScreen() &&
        window()->windowHandle()) {
        // The window system carries on the drag from here, so no move or release handling is
        // needed.
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
