/*
 * Lays a text out as a column of dot glyphs and paints the part in view, scrolling long texts on a
 * clock's wake-ups. showName keeps the text as byte cells in name_, and printedCell prints a
 * cell's glyph when renderRows first reaches it. A wake-up advances motion_, asks for a redraw if
 * the position changed, and schedules the next one; paint then reads the position. contentVersion_
 * has to rise whenever the dots change, because paint reuses its scaled picture while that number
 * and the scale stay the same.
 */
#include "widgets/DotStrip.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Cp932.h"
#include "platform/widgets/BgrColour.h"
#include "widgets/DrawScale.h"
#include "widgets/strip/Cp932Characters.h"
#include "widgets/strip/DotSurface.h"
#include "widgets/strip/GlyphRules.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/StripLayout.h"

namespace {

// Border widths: a three-dimensional edge is two pixels, a flat one one.
int borderWidth(int16_t appearance) { return appearance != 0 ? 2 : 1; }

// Sizes the frame takes when its appearance is set: a little smaller than the
// designed 37 x 196, whatever size it had.
constexpr QSize kRaisedSize(37, 195);
constexpr QSize kFlatSize(35, 185);

// Leaves out untouched when the key is missing, the value is no integer or it does not fit T, so
// the caller sets the default first. For an int16_t, 40000 is refused rather than wrapped to a
// negative number.
template <typename T>
bool readInteger(const QVariantMap& map, const char* key, T& out) {
    const auto found = map.constFind(QString::fromLatin1(key));
    if (found == map.constEnd()) return false;
    bool ok = false;
    const qlonglong value = found->toLongLong(&ok);
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(value);
    return true;
}

}  // namespace

DotStrip::DotStrip() : DotStrip(makeRealScrollClock(), GlyphSource::shared()) {}

// The motion reads speed and wait through callbacks, so it sees later changes without being told.
// The blankStrip call here reaches this class's own virtual functions, since a derived class's
// overrides are not active during construction.
DotStrip::DotStrip(std::unique_ptr<ScrollClock> clock, GlyphSource& glyphs)
    : clock_(std::move(clock)),
      glyphs_(glyphs),
      motion_({[this] { return int{speed_}; }, [this] { return int{scrollStartWait_}; },
               [this] {
                   // A zero speed would never move; it becomes 1 when moving begins.
                   if (speed_ == 0) setSpeed(1);
               }}) {
    clock_->setWakeHandler([this] { onWake(); });
    blankStrip(StripLayout::kVisibleHeight);
}

// The wake handler captures this, so a pending wake-up must not outlive the strip.
DotStrip::~DotStrip() { clock_->cancelWake(); }

// The clock must not be null. The handler is installed anew because it belongs to the clock, and
// no wake-up is scheduled here.
void DotStrip::useClock(std::unique_ptr<ScrollClock> clock) {
    clock_->cancelWake();
    clock_ = std::move(clock);
    clock_->setWakeHandler([this] { onWake(); });
}

// With the default appearance the border is 2, so a 37 x 196 frame leaves an inner area of 33 x
// 192 at (2, 2).
QRect DotStrip::designClientRect() const {
    const int b = borderWidth(appearance_);
    return QRect(QPoint(0, 0), designSize()).adjusted(b, b, -b, -b);
}

QRect DotStrip::clientRect() const { return DrawScale::scaled(designClientRect(), zoom_); }

// The designed size is read before zoom_ changes, because an override of designSize may work it
// out from the real size and the zoom.
void DotStrip::setZoom(double zoom) {
    if (zoom <= 0 || zoom == zoom_) return;
    const QSize designed = designSize();
    zoom_ = zoom;
    resizeTo(designed);
    redrawAll();
}

void DotStrip::changed(const char* name) { onPropertyChanged(QString::fromLatin1(name)); }

void DotStrip::redrawAll() { redrawn(QRect(QPoint(0, 0), DrawScale::scaled(designSize(), zoom_))); }

// Drops the name, the stamps and the cells printed for them, but leaves text_ and the motion
// alone. glyphCache_ survives because its keys are bytes and font, not places on the strip.
void DotStrip::blankStrip(int height) {
    stripHeight_ = height;
    name_ = Name{};
    ++contentVersion_;
    printed_.clear();
    stamps_.clear();
    redrawAll();
}

// Looks in two caches: printed_ by cell number, which holds for the current name and style only,
// and glyphCache_ by character and font. The reference returned lasts until printed_ is next
// cleared, which a later call may do, so use it at once.
const DotStrip::PrintedCell& DotStrip::printedCell(size_t k) const {
    auto found = printed_.find(k);
    if (found != printed_.end()) return found->second;
    // Only the cells in view are kept.
    if (printed_.size() > 64) printed_.clear();
    // starts has one entry more than there are cells, so k + 1 is valid for the last cell too.
    const uint32_t start = name_.starts[k], length = name_.starts[k + 1] - start;
    const QByteArray piece = name_.bytes.mid(start, length);
    GlyphKey key{piece, name_.fontMode, name_.bold};
    auto glyph = glyphCache_.find(key);
    if (glyph == glyphCache_.end()) {
        if (glyphCache_.size() > 512) glyphCache_.clear();
        const GlyphPlan plan = GlyphRules::plan(Cp932::decode(piece), name_.fontMode);
        glyph =
            glyphCache_
                .emplace(std::move(key), PrintedGlyph{glyphs_.print(plan.printedCp932, plan.face,
                                                                    name_.bold, plan.x, plan.y),
                                                      plan.transposed})
                .first;
    }
    PrintedCell cell;
    cell.glyph = glyph->second.glyph;
    cell.transposed = glyph->second.transposed;
    // A half-width character without a partner stands in the middle of its cell.
    const bool loneHalfWidth =
        length == 1 && !Cp932Characters::isLeadByte(static_cast<unsigned char>(piece[0]));
    // Four dots are a quarter of the 16-dot cell.
    cell.x = gridLeft() + (loneHalfWidth ? DotSurface::kDotPitch * 4 : 0);
    return printed_.emplace(k, cell).first->second;
}

int DotStrip::gridLeft() const {
    if (!style_.centredDots) return StripLayout::kCellX;
    return std::max(0, (designClientRect().width() - DotSurface::kGridSpan) / 2);
}

// Taking one off rounds down on both sides of zero: 5 becomes 4 and -3 becomes -4, where
// subtracting the remainder would give -2. This is enough only while the pitch is two.
int DotStrip::shownTop() const {
    const int top = motion_.top();
    if (!style_.unlitDots) return top;
    // Rounded down to an even row.
    return top - (top % DotSurface::kDotPitch != 0 ? 1 : 0);
}

void DotStrip::setStyle(const StripStyle& style) {
    if (style == style_) return;
    style_ = style;
    // The printed cells hold an x taken from gridLeft, which depends on the style.
    printed_.clear();
    ++contentVersion_;
    redrawAll();
}

// firstRow is negative when the strip's top stands below the top of the image; the rows above the
// strip then show no cells.
void DotStrip::renderRows(QImage& target, int firstRow) const {
    target.fill(fromBgr(backColor_));
    if (style_.unlitDots)
        DotSurface::plotGrid(target, gridLeft(), firstRow, fromBgr(style_.unlitColour).rgb());
    constexpr int kCellHeight = DotSurface::kDotPitch * GlyphBitmap::kSize;
    const int lastRow = firstRow + target.height();
    // The tops rise with the cells: start at the first cell that reaches the rows.
    const auto first =
        std::lower_bound(name_.tops.begin(), name_.tops.end(), firstRow - kCellHeight + 1);
    // With cells 32 rows high and firstRow 100, the search begins at top 69, whose last row is
    // 100; a cell at 68 ends one row too early. The search needs the tops in ascending order.
    for (auto it = first; it != name_.tops.end() && *it < lastRow; ++it) {
        const PrintedCell& cell = printedCell(static_cast<size_t>(it - name_.tops.begin()));
        DotSurface::plot(target, cell.x, *it - firstRow, cell.glyph, cell.transposed, name_.colour);
    }
    // Stamps come in any order of height, so each is tested, and they are drawn after the name.
    for (const Stamp& s : stamps_)
        if (s.y < lastRow && s.y + kCellHeight > firstRow)
            DotSurface::plot(target, s.x, s.y - firstRow, s.glyph, s.transposed, s.colour);
}

QImage DotStrip::stripImage() const {
    QImage image(kDesignedWidth, stripHeight_, QImage::Format_RGB32);
    renderRows(image, 0);
    return image;
}

void DotStrip::stopScroll() {
    motion_.stop();
    clock_->cancelWake();
}

void DotStrip::eraseStrip() {
    stopScroll();
    blankStrip(stripHeight_);
}

void DotStrip::setBackColor(uint32_t colour) {
    backColor_ = colour;
    eraseStrip();
    changed("BackColor");
}

void DotStrip::setForeColor(uint32_t colour) { store(foreColor_, colour, "ForeColor"); }

// The motion's callback can call this from inside advance. advancing_ is then set, so the speed is
// just stored and announced, and advanceScroll is not entered a second time.
void DotStrip::setSpeed(int16_t speed) {
    // Passes already made count at the old speed; the new one applies from now.
    const bool reschedule = motion_.running() && !advancing_;
    if (reschedule) advanceScroll();
    speed_ = speed;
    if (reschedule) scheduleWake();
    changed("Speed");
}

void DotStrip::setScrollStartWait(int32_t milliseconds) {
    store(scrollStartWait_, milliseconds, "ScrollStartWait");
}

// Only showName reads the mode, so a name already shown keeps its layout.
void DotStrip::setMode(int16_t mode) { store(mode_, mode, "Mode"); }

// Runs in full even for an unchanged value: setting 1 again erases the dots and takes a 37 x 196
// frame to 37 x 195.
void DotStrip::setAppearance(int16_t appearance) {
    appearance_ = appearance;
    eraseStrip();
    resizeTo(appearance != 0 ? kRaisedSize : kFlatSize);
    changed("Appearance");
}

void DotStrip::setFontMode(int16_t mode) { store(fontMode_, mode, "FontMode"); }

void DotStrip::setFontBold(bool bold) { store(fontBold_, bold, "FontBold"); }

void DotStrip::refresh() { redrawAll(); }

// The glyph is printed now with the present font and colour, so later settings do not alter it.
// Stamps pile up until the strip is blanked, and y counts from the strip's top, so they move with
// a scroll.
void DotStrip::drawCharacter(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    const GlyphPlan plan = GlyphRules::plan(text, fontMode_);
    stamps_.push_back({x, y, glyphs_.print(plan.printedCp932, plan.face, fontBold_, plan.x, plan.y),
                       plan.transposed, fromBgr(foreColor_).rgb()});
    ++contentVersion_;
    redrawAll();
}

void DotStrip::showName(const QString& text) {
    text_ = text;
    if (text.isEmpty()) {
        eraseStrip();
        return;
    }
    stopScroll();

    // A full-width character a cell, half-width ones two to a cell.
    QByteArray bytes = Cp932::encode(text);
    std::vector<uint32_t> starts = Cp932Characters::cellStarts(bytes);
    // The last entry of starts is the end of the bytes: three full-width characters give 0, 2, 4,
    // 6, which makes three cells.
    StripLayout layout = StripLayout::forCharacters(static_cast<int>(starts.size()) - 1, mode_);
    const bool scrolls = layout.scrolls();
    // Has to come before name_ is filled, because it resets name_.
    blankStrip(layout.stripHeight);
    name_.bytes = std::move(bytes);
    name_.starts = std::move(starts);
    name_.tops = std::move(layout.cellTops);
    // Font and colour are copied because cells are printed later, when the setters may have
    // changed them.
    name_.fontMode = fontMode_;
    name_.bold = fontBold_;
    name_.colour = fromBgr(foreColor_).rgb();
    // Raised again after blankStrip, so a picture of the blank strip is not taken for the name.
    ++contentVersion_;

    if (scrolls) {
        motion_.start(clock_->now(), layout.stripHeight, designSize().height());
        scheduleWake();
    }
}

// If a step was due at 100 ms with a frame interval of 16 ms and the wake-up came at 105, the next
// is asked for from 116 on, not 121.
void DotStrip::onWake() {
    advanceScroll();
    // Paced from when this step was due, not from when the wake-up came: a
    // late wake-up then shortens the next wait instead of delaying every
    // step after it (which would now and then make a step two pixels).
    scheduleWake(wakeDue_ + clock_->frameInterval());
}

// The dots themselves do not change here, so contentVersion_ stays and paint can reuse the kept
// picture at a new offset.
void DotStrip::advanceScroll() {
    advancing_ = true;
    if (motion_.advance(clock_->now())) redrawn(clientRect());
    advancing_ = false;
}

void DotStrip::scheduleWake() { scheduleWake(clock_->now() + clock_->frameInterval()); }

// wakeDue_ keeps the absolute time for onWake to pace from, while the clock takes a delay. Without
// a next change the pending wake-up is dropped and the scroll rests.
void DotStrip::scheduleWake(ScrollClock::Duration notBefore) {
    const ScrollClock::Duration now = clock_->now();
    if (const auto next = motion_.nextChange(now, notBefore)) {
        wakeDue_ = *next;
        clock_->wakeAfter(*next - now);
    } else {
        clock_->cancelWake();
    }
}

void DotStrip::paint(QPainter& painter, QPoint at) {
    painter.save();
    painter.translate(at);
    // The ratio of what is painted on: the screen, or an image rendered at its own.
    const double dpr = painter.device()->devicePixelRatioF(), scale = zoom_ * dpr;
    // Everything below is in device pixels: the designed pixels times the scale.
    painter.scale(1 / dpr, 1 / dpr);
    const QRect designClient = designClientRect();
    const QRect client = DrawScale::scaled(designClient, scale);
    // At the designed size the frame's rows cover the inner area whole.
    const bool frameCovers =
        scale == 1.0 &&
        QRect(client.topLeft(), QSize(kDesignedWidth, client.height())).contains(client);
    if (!frameCovers) painter.fillRect(client, fromBgr(backColor_));
    painter.save();
    // The strip image is 37 wide but starts at the inner area's left edge, so unclipped it would
    // run over the right border.
    painter.setClipRect(client);
    const QRgb back = fromBgr(backColor_).rgb();
    const auto shape = style_.roundDots ? DotSurface::Shape::Round : DotSurface::Shape::AsScaled;
    const QSize wholeStrip = DrawScale::scaled(QSize(kDesignedWidth, stripHeight_), scale);
    // Zoomed, a strip of a few megabytes keeps its dots between scroll steps.
    constexpr qint64 kMostKeptBytes = qint64{4} << 20;
    // At scale 4 the strip is 148 pixels wide, so up to 1771 designed rows fit the limit. The
    // product is formed in 64 bits so that a long strip cannot overflow it.
    if (scale != 1.0 && qint64{wholeStrip.width()} * wholeStrip.height() * 4 <= kMostKeptBytes) {
        if (keptDotsScale_ != scale || keptDotsVersion_ != contentVersion_) {
            DotSurface::drawScaledDots(scaledFrame_, stripImage(), back, scale, shape);
            keptDotsScale_ = scale;
            keptDotsVersion_ = contentVersion_;
        }
        // A scroll step only moves the source rectangle: a top of -50 at scale 2 reads from row
        // 100. Where the inner area reaches past the strip, the background filled above shows.
        painter.drawImage(
            client.topLeft(), scaledFrame_,
            QRect(0, DrawScale::scaled(-shownTop(), scale), scaledFrame_.width(), client.height()));
    } else {
        // Only the rows in view are drawn, from the glyphs.
        if (frame_.size() != QSize(kDesignedWidth, designClient.height()))
            frame_ = QImage(kDesignedWidth, designClient.height(), QImage::Format_RGB32);
        renderRows(frame_, -shownTop());
        if (scale == 1.0) {
            painter.drawImage(client.topLeft(), frame_);
        } else {
            DotSurface::drawScaledDots(scaledFrame_, frame_, back, scale, shape);
            // scaledFrame_ now holds only the rows in view. No painted scale is 0, so the whole
            // strip is drawn afresh before it is reused.
            keptDotsScale_ = 0;
            painter.drawImage(client.topLeft(), scaledFrame_);
        }
    }
    painter.restore();

    // The frame's lines, one designed pixel wide.
    const auto line = [&](int x1, int y1, int x2, int y2, QColor colour) {
        // Both end points belong to the line, so equal coordinates give one designed pixel. At
        // scale 1.5 column 0 covers 0 to 1 and column 1 covers 2, without a gap.
        painter.fillRect(DrawScale::scaled(QRect(QPoint(x1, y1), QPoint(x2, y2)), scale), colour);
    };
    const int w = designSize().width(), h = designSize().height();
    if (style_.plainFrame) {
        // No border of its own: the strip's background up to its edges.
        const QColor back(fromBgr(backColor_));
        const QRect inner = designClient;
        // Four bands fill the space between the frame's edge and the inner area, whose width still
        // follows the appearance.
        line(0, 0, w - 1, inner.top() - 1, back);
        line(0, inner.bottom() + 1, w - 1, h - 1, back);
        line(0, 0, inner.left() - 1, h - 1, back);
        line(inner.right() + 1, 0, w - 1, h - 1, back);
    } else if (appearance_ != 0) {
        // Sunken edge: dark above and left, light below and right.
        const QColor outerDark(128, 128, 128), innerDark(64, 64, 64);
        const QColor outerLight(255, 255, 255), innerLight(212, 208, 200);
        // The dark lines stop one pixel short, leaving the top right and bottom left corners to
        // the light ones.
        line(0, 0, w - 2, 0, outerDark);
        line(0, 0, 0, h - 2, outerDark);
        line(1, 1, w - 3, 1, innerDark);
        line(1, 1, 1, h - 3, innerDark);
        line(0, h - 1, w - 1, h - 1, outerLight);
        line(w - 1, 0, w - 1, h - 1, outerLight);
        line(1, h - 2, w - 2, h - 2, innerLight);
        line(w - 2, 1, w - 2, h - 2, innerLight);
    } else {
        line(0, 0, w - 1, 0, Qt::black);
        line(0, h - 1, w - 1, h - 1, Qt::black);
        line(0, 0, 0, h - 1, Qt::black);
        line(w - 1, 0, w - 1, h - 1, Qt::black);
    }
    painter.restore();
}

// An omitted value is read back as the default of that moment, so changing a default constant also
// changes sets saved without the entry.
QVariantMap DotStrip::WriteProperties() const {
    QVariantMap map;
    if (backColor_ != kDefaultBackColor) map.insert(QStringLiteral("BackColor"), backColor_);
    if (foreColor_ != kDefaultForeColor) map.insert(QStringLiteral("ForeColor"), foreColor_);
    if (speed_ != kDefaultSpeed) map.insert(QStringLiteral("Speed"), int{speed_});
    if (scrollStartWait_ != kDefaultScrollStartWait)
        map.insert(QStringLiteral("ScrollStartWait"), scrollStartWait_);
    if (mode_ != 0) map.insert(QStringLiteral("Mode"), int{mode_});
    if (appearance_ != kDefaultAppearance)
        map.insert(QStringLiteral("Appearance"), int{appearance_});
    if (fontMode_ != 0) map.insert(QStringLiteral("FontMode"), int{fontMode_});
    if (fontBold_) map.insert(QStringLiteral("FontBold"), true);
    return map;
}

// Assigns the fields directly, so no property change is announced. The closing eraseStrip ends a
// scroll that was running with the old values.
void DotStrip::ReadProperties(const QVariantMap& properties) {
    // Missing or unreadable entries keep their defaults. Loading the appearance
    // changes only the border, not the size (unlike setting it).
    backColor_ = kDefaultBackColor;
    foreColor_ = kDefaultForeColor;
    speed_ = kDefaultSpeed;
    scrollStartWait_ = kDefaultScrollStartWait;
    mode_ = 0;
    appearance_ = kDefaultAppearance;
    fontMode_ = 0;
    fontBold_ = false;
    readInteger(properties, "BackColor", backColor_);
    readInteger(properties, "ForeColor", foreColor_);
    readInteger(properties, "Speed", speed_);
    readInteger(properties, "ScrollStartWait", scrollStartWait_);
    readInteger(properties, "Mode", mode_);
    readInteger(properties, "Appearance", appearance_);
    readInteger(properties, "FontMode", fontMode_);
    const auto bold = properties.constFind(QStringLiteral("FontBold"));
    if (bold != properties.constEnd()) fontBold_ = bold->toBool();
    eraseStrip();
}
