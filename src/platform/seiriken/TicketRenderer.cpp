/*
 * Paints a ticket from its plug-in and the values of one print. draw() goes through the items in
 * file order, so later ones cover earlier ones; texts pass through itemText, which picks and
 * formats the value, barcodes through barcodeDigits and bars(). Shaped texts and encoded barcodes
 * are kept in two caches that are emptied whole when full. A reference handed out by text() or
 * bars() therefore has to be used before the same cache is asked again.
 */
#include "platform/seiriken/TicketRenderer.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "platform/seiriken/SeirikenLibrary.h"
#include "platform/seiriken/TicketBarcode.h"

namespace seiriken {
namespace {

constexpr int kMaxCachedBarcodes = 256;
// A route prints each stop's name and number, and a few fixed texts.
constexpr int kMaxCachedTexts = 512;

QString fullWidthDigits(QString s) {
    for (QChar& c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0xFF10 + (c.unicode() - '0'));
        else if (c == QLatin1Char('-'))
            c = QChar(0xFF0D);
    }
    return s;
}

// Padding comes before the widening, which works character by character: 27 with a pad of 4
// becomes "0027" and then full-width. A negative number is not padded, and a number longer than
// the pad is kept whole.
QString numberText(int value, const TextItem& item) {
    QString s = QString::number(value);
    if (value >= 0 && s.size() < item.pad) s = QString(item.pad - s.size(), QLatin1Char('0')) + s;
    return item.fullWidth ? fullWidthDigits(s) : s;
}

// The ticket date arrives either month first ("12-20-2026", today) or year
// first ("2026/12/20", the fixed date).
QDate parseDate(const QString& s) {
    static const QRegularExpression monthFirst(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    // The pattern settles the shape alone: "02-30-2026" matches but makes an invalid QDate, and
    // dateText then prints the text as it came.
    if (const auto m = monthFirst.match(s); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (const auto m = yearFirst.match(s); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

QString dateText(const QString& given, DateStyle style) {
    const QDate d = parseDate(given);
    if (style == DateStyle::AsGiven || !d.isValid()) return given;
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    switch (style) {
        case DateStyle::Slashes:
            return QStringLiteral("%1/%2/%3").arg(d.year()).arg(two(d.month()), two(d.day()));
        case DateStyle::Dots:
            return QStringLiteral("%1.%2.%3").arg(d.year()).arg(two(d.month()), two(d.day()));
        case DateStyle::Wareki: {
            struct Era {
                QDate start;
                const char* name;
            };
            static const Era eras[] = {{QDate(2019, 5, 1), "令和"}, {QDate(1989, 1, 8), "平成"}};
            // The eras stand newest first, as the loop takes the first whose start is not after
            // the date. 20 December 2026 gives 2026 - 2019 + 1 = 8, so 令和8年12月20日; 30 April 2019
            // is still 平成31年, and 1 May 2019 is year 1, written 元. Dates before 8 January 1989
            // fall through to the Kanji form.
            for (const Era& e : eras) {
                if (d < e.start) continue;
                const int y = d.year() - e.start.year() + 1;
                return QString::fromUtf8(e.name) +
                       (y == 1 ? QStringLiteral("元") : QString::number(y)) +
                       QStringLiteral("年%1月%2日").arg(d.month()).arg(d.day());
            }
            [[fallthrough]];
        }
        case DateStyle::Kanji:
            return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
        case DateStyle::AsGiven:
            break;
    }
    return given;
}

QString timeText(const QString& given, TimeStyle style) {
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})$"));
    const auto m = hms.match(given);
    if (style == TimeStyle::Seconds || !m.hasMatch()) return given;
    // Cuts the last colon and the seconds, which the pattern fixed at two digits: "9:05:30"
    // becomes "9:05".
    if (style == TimeStyle::Minutes) return given.left(given.size() - 3);
    // The hour goes through toInt to lose a leading zero, while the minutes stay text to keep
    // theirs: "09:05:30" gives 9時05分.
    return QStringLiteral("%1時%2分").arg(m.captured(1).toInt()).arg(m.captured(2));
}

// What drawText rewrites or breaks into lines before shaping.
bool oneLineAsGiven(const QString& text) {
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

}  // namespace

QString itemText(const TicketPlugin& plugin, const TextItem& item, const SeirikenValues& v) {
    QString value;
    switch (item.field) {
        case Field::Fixed:
            value = item.text;
            break;
        case Field::TicketNumber:
            value = numberText(v.ticketNo, item);
            break;
        case Field::RouteNumber:
            value = numberText(v.routeNo, item);
            break;
        case Field::StopName:
            value = v.stopName;
            break;
        case Field::Date:
            value = dateText(v.date, item.dateStyle);
            break;
        case Field::Time:
            value = timeText(v.time, item.timeStyle);
            break;
        // A name in operatorName wins over the plug-in's list. An index outside the list, such as
        // 5 among 3 names, gives the first one; with an empty list the value stays empty.
        case Field::Company:
            // Nothing chosen prints the first company.
            if (!v.operatorName.isEmpty())
                value = v.operatorName;
            else if (!plugin.companies.isEmpty())
                value = plugin.companies.value(v.company, plugin.companies.first());
            break;
    }
    return item.prefix + value + item.suffix;
}

// Shapes the text with the painter's present font, so that font must be set beforehand. For an
// empty text, or one with line breaks or tabs, no layout is made; draw() does not check for that,
// so drawIn asks isShaped() first.
ShapedText::ShapedText(const QString& text, const QPainter& painter) {
    if (text.isEmpty() || !oneLineAsGiven(text)) return;
    layout_ = std::make_unique<QTextLayout>(text, painter.font());
    // Kept shaped after the layout, to be drawn again and again.
    layout_->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    layout_->setTextOption(option);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    // Far wider than a ticket, whose sides parseTicketPlugin limits to 1000 pixels, so that the
    // text stays on the one line created.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout_->endLayout();
}

// Places the line in the box as drawText does: by the line's unrounded height,
// at its natural width, clipped to the box only when asked and needed.
void ShapedText::draw(QPainter& painter, const QRectF& box, int flags) const {
    const QTextLine line = layout_->lineAt(0);
    const double height = line.ascent() + line.descent();
    const double width = line.naturalTextWidth();
    double yoff = 0;
    double xoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - height) / 2;
    if (flags & Qt::AlignRight)
        xoff = box.width() - width;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - width) / 2;
    const bool clip = !(flags & Qt::TextDontClip) &&
                      !box.contains(QRectF(box.x() + xoff, box.y() + yoff, width, height));
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    const double advance = line.horizontalAdvance();
    // The offset is worked out again from the advance: in a box 100 wide, an advance of 60 starts
    // at 40 when right-aligned and at 20 when centred. The natural width served the clip test
    // alone.
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = box.width() - advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - advance) / 2;
    line.draw(&painter, QPointF(box.x() + xoff, box.y() + yoff));
    if (clip) painter.restore();
}

const TicketRenderer::Text& TicketRenderer::text(QPainter& painter, const QFont& font,
                                                 const QString& text) {
    // The paint device's DPI is part of the key, so the same text in the same font is shaped anew
    // for a device of another resolution.
    TextKey key{font, painter.device()->logicalDpiY(), text};
    auto it = texts_.find(key);
    if (it != texts_.end()) return *it;
    if (texts_.size() >= kMaxCachedTexts) texts_.clear();
    // ShapedText takes its font from the painter. On a cache hit this line is not reached, so
    // callers set the font themselves in case drawIn falls back to drawText.
    painter.setFont(font);
    Text t{QFontMetricsF(font).horizontalAdvance(text),
           std::make_shared<const ShapedText>(text, painter)};
    return *texts_.insert(std::move(key), std::move(t));
}

void TicketRenderer::drawIn(QPainter& painter, const Text& t, const QString& s, const QRectF& box,
                            int flags) {
    if (t.shaped->isShaped())
        t.shaped->draw(painter, box, flags);
    else
        painter.drawText(box, flags, s);
}

void TicketRenderer::drawText(QPainter& painter, const TextItem& item, const QString& s) {
    if (s.isEmpty()) return;
    painter.setFont(item.font);
    painter.setPen(item.colour);
    const Text& t = text(painter, item.font, s);
    if (!item.fit || t.width <= item.box.width() || t.width <= 0) {
        drawIn(painter, t, s, item.box, item.align | Qt::TextDontClip);
        return;
    }
    // Too long for its box: squeeze sideways, as ticket printers condense.
    const double squeeze = item.box.width() / t.width;
    // A text 120 wide in a box of 60 is scaled by 0.5. The origin moves to the box's left edge
    // first, so that scaling does not shift it, and the line is then drawn left-aligned into a box
    // of its full width, which the scale shrinks to the real one.
    painter.save();
    painter.translate(item.box.left(), 0);
    painter.scale(squeeze, 1);
    drawIn(painter, t, s, QRectF(0, item.box.top(), t.width, item.box.height()),
           (item.align & Qt::AlignVertical_Mask) | Qt::AlignLeft);
    painter.restore();
}

const BarcodeBars& TicketRenderer::bars(Symbology symbology, const QString& digits) {
    // The symbology's number is a single digit in front, so equal digits in two symbologies get
    // separate entries. Empty results are stored as well, so a symbol that failed is not encoded
    // again while its entry lasts.
    const QString key = QString::number(static_cast<int>(symbology)) + digits;
    auto it = bars_.find(key);
    if (it != bars_.end()) return *it;
    if (bars_.size() >= kMaxCachedBarcodes) bars_.clear();
    return *bars_.insert(key, barcodeBars(symbology, digits));
}

void TicketRenderer::draw(QPainter& painter, const TicketPlugin& plugin,
                          const SeirikenValues& values) {
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), plugin.preview), plugin.paper);
    painter.setClipRect(QRect(QPoint(0, 0), plugin.preview));
    for (const Item& item : plugin.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            drawText(painter, *t, itemText(plugin, *t, values));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            QPen pen(l->colour, l->width, l->dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(l->line);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            painter.setRenderHint(QPainter::Antialiasing, b->radius > 0);
            painter.setPen(b->width > 0 ? QPen(b->colour, b->width) : QPen(Qt::NoPen));
            painter.setBrush(b->fill.isValid() ? QBrush(b->fill) : QBrush(Qt::NoBrush));
            painter.drawRoundedRect(b->rect, b->radius, b->radius);
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* c = std::get_if<BarcodeItem>(&item)) {
            const QString digits = barcodeDigits(plugin.barcodes, c->number, values);
            const BarcodeBars& symbol = bars(c->symbology, digits);
            // Skips the printed digits along with the bars when there is no symbol to go with
            // them.
            if (symbol.bars.empty()) continue;
            QRectF area = c->rect;
            if (c->showDigits) {
                // In a box 24 high the digits take 8 and, with a gap of 1, leave 15 for the bars;
                // from a height of 30 on they take 10.
                const double textHeight = std::min(10.0, area.height() / 3);
                QFont f(QStringLiteral("IPAGothic"));
                f.setPixelSize(static_cast<int>(textHeight));
                painter.setFont(f);
                painter.setPen(c->colour);
                drawIn(painter, text(painter, f, digits), digits,
                       QRectF(area.left(), area.bottom() - textHeight, area.width(), textHeight),
                       Qt::AlignCenter | Qt::TextDontClip);
                area.setBottom(area.bottom() - textHeight - 1);
            }
            // Modules of whole pixels keep every bar of one kind the same
            // width; a box too narrow for that gets the symbol squeezed.
            const double modulePixels = std::max(1.0, std::floor(area.width() / symbol.modules));
            // A box 100 wide and 45 modules give floor(2.2) = 2 pixels a module, 90 in all, and a
            // margin of 5 on either side. A box 30 wide gives 0, raised to 1, but the width is
            // then held to 30 and a module shrinks to two thirds of a pixel.
            const double pixels = std::min(area.width(), symbol.modules * modulePixels);
            const double unit = pixels / symbol.modules;
            const double left = std::round(area.left() + (area.width() - pixels) / 2);
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& u : symbol.bars)
                painter.fillRect(
                    QRectF(left + u.left() * unit, area.top() + u.top() * area.height(),
                           u.width() * unit, u.height() * area.height()),
                    c->colour);
        }
    }
    painter.restore();
}

}  // namespace seiriken
