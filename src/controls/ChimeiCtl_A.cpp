/*
 * Draws a text as a vertical column of dot glyphs into an off-screen image and shifts that image
 * through the window when it is long. SetChimei stops any motion, lays out the cells, clears the
 * image, plots the glyphs and starts the motion if the layout scrolls. From then on each wake of
 * the clock advances the motion and books the next wake, and paintEvent draws the image at the
 * motion's current offset. Fore colour and font are used only while plotting, so changing them
 * leaves the drawn text as it is until SetChimei runs again.
 */
#include "ChimeiCtl_A.h"

#include <QPainter>
#include <limits>

#include "controls/chimei/Cp932Characters.h"
#include "controls/chimei/DotSurface.h"
#include "controls/chimei/GlyphRules.h"
#include "controls/chimei/GlyphSource.h"
#include "controls/chimei/StripLayout.h"
#include "platform/Cp932.h"
#include "platform/widgets/BgrColour.h"

namespace {

// Border widths: a three-dimensional edge is two pixels, a flat one one.
int borderWidth(int16_t appearance) { return appearance != 0 ? 2 : 1; }

// Sizes the frame takes when its appearance is set (smaller than the designed
// 37 x 196, as the original control did).
constexpr QSize kRaisedSize(37, 195);
constexpr QSize kFlatSize(35, 185);

// On failure out keeps its value, so callers put the default there first.
template <typename T>
bool readInteger(const QVariantMap& map, const char* key, T& out) {
    const auto found = map.constFind(QString::fromLatin1(key));
    if (found == map.constEnd()) return false;
    bool ok = false;
    const qlonglong value = found->toLongLong(&ok);
    // The range is tested in 64 bits before narrowing: 40000 for a 16-bit property is refused
    // instead of wrapping to -25536.
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
    out = static_cast<T>(value);
    return true;
}

}  // namespace

ChimeiCtl_A::ChimeiCtl_A(QWidget* parent)
    : ChimeiCtl_A(makeRealScrollClock(), GlyphSource::shared(), parent) {}

// The motion gets callbacks instead of values, so it reads the speed and start wait that hold at
// the moment it asks.
ChimeiCtl_A::ChimeiCtl_A(std::unique_ptr<ScrollClock> clock, GlyphSource& glyphs, QWidget* parent)
    : QWidget(parent),
      clock_(std::move(clock)),
      glyphs_(glyphs),
      motion_({[this] { return int{speed_}; }, [this] { return int{scrollStartWait_}; },
               [this] {
                   // A zero speed would never move; it becomes 1 when moving begins.
                   if (speed_ == 0) setSpeed(1);
               }}) {
    // Qt does not clear the background for such a widget, so paintEvent has to cover every pixel,
    // border included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kDesignedWidth, kDesignedHeight);
    clock_->setWakeHandler([this] { onWake(); });
    blankStrip(StripLayout::kVisibleHeight);
}

// The wake handler captures this, so a pending wake is dropped before the object goes.
ChimeiCtl_A::~ChimeiCtl_A() { clock_->cancelWake(); }

// The area inside the border: 37 x 196 with a two-pixel edge leaves 33 x 192.
QRect ChimeiCtl_A::clientRect() const {
    const int b = borderWidth(appearance_);
    return rect().adjusted(b, b, -b, -b);
}

void ChimeiCtl_A::changed(const char* name) { emit propertyChanged(QString::fromLatin1(name)); }

void ChimeiCtl_A::blankStrip(int height) {
    // A new image is made only when the height differs; the fill below runs either way, so no old
    // dots remain.
    if (strip_.height() != height || strip_.isNull())
        strip_ = QImage(kDesignedWidth, height, QImage::Format_RGB32);
    strip_.fill(fromBgr(backColor_));
    update();
}

void ChimeiCtl_A::stopScroll() {
    motion_.stop();
    // A wake already booked would otherwise still reach onWake.
    clock_->cancelWake();
}

// Wipes the picture but not text_, so the text shows again only after another SetChimei.
void ChimeiCtl_A::eraseStrip() {
    stopScroll();
    blankStrip(strip_.height());
}

void ChimeiCtl_A::setBackColor(uint32_t colour) {
    backColor_ = colour;
    eraseStrip();
    changed("BackColor");
}

void ChimeiCtl_A::setForeColor(uint32_t colour) {
    foreColor_ = colour;
    changed("ForeColor");
}

void ChimeiCtl_A::setSpeed(int16_t speed) {
    // Passes already made count at the old speed; the new one applies from now.
    const bool reschedule = motion_.running() && !advancing_;
    if (reschedule) advanceScroll();
    speed_ = speed;
    if (reschedule) scheduleWake();
    changed("Speed");
}

void ChimeiCtl_A::setScrollStartWait(int32_t milliseconds) {
    scrollStartWait_ = milliseconds;
    changed("ScrollStartWait");
}

void ChimeiCtl_A::setMode(int16_t mode) {
    mode_ = mode;
    changed("Mode");
}

void ChimeiCtl_A::setAppearance(int16_t appearance) {
    appearance_ = appearance;
    // Changing the border also clears the strip, and the resize below discards any size the widget
    // was given before.
    eraseStrip();
    resize(appearance != 0 ? kRaisedSize : kFlatSize);
    changed("Appearance");
}

void ChimeiCtl_A::setFontMode(int16_t mode) {
    fontMode_ = mode;
    changed("FontMode");
}

void ChimeiCtl_A::setFontBold(bool bold) {
    fontBold_ = bold;
    changed("FontBold");
}

void ChimeiCtl_A::Refresh() { update(); }

// X and Y are pixels of the strip image, not of the window, so neither border nor scroll offset
// enters here.
void ChimeiCtl_A::DrawDot16(int X, int Y, const QString& strText) {
    if (strText.isEmpty()) return;
    const GlyphPlan plan = GlyphRules::plan(strText, fontMode_);
    const GlyphBitmap glyph =
        glyphs_.print(plan.printedCp932, plan.face, fontBold_, plan.x, plan.y);
    DotSurface::plot(strip_, X, Y, glyph, plan.transposed, fromBgr(foreColor_).rgb());
    update();
}

void ChimeiCtl_A::SetChimei(const QString& text) {
    text_ = text;
    if (text.isEmpty()) {
        eraseStrip();
        return;
    }
    // The running motion was started with the previous strip's height, so it ends before the image
    // is laid out anew.
    stopScroll();

    // One cell per character, half-width ones included.
    const QList<QByteArray> characters = Cp932Characters::split(text);
    const StripLayout layout =
        StripLayout::forCharacters(static_cast<int>(characters.size()), mode_);
    blankStrip(layout.stripHeight);
    // Characters are decoded and drawn one at a time, each at its own cell top.
    for (qsizetype k = 0; k < characters.size(); ++k)
        DrawDot16(StripLayout::kCellX, layout.cellTops[static_cast<size_t>(k)],
                  Cp932::decode(characters[k]));

    if (layout.scrolls()) {
        // The widget's full height is passed, border included, not the height of clientRect.
        motion_.start(clock_->now(), layout.stripHeight, height());
        scheduleWake();
    }
}

// With a 16 ms frame, a wake due at 100 ms that comes at 105 ms lets the next step follow from 116
// ms, not 121 ms.
void ChimeiCtl_A::onWake() {
    advanceScroll();
    // Paced from when this step was due, not from when the wake-up came: a
    // late wake-up then shortens the next wait instead of delaying every
    // step after it (which would now and then make a step two pixels).
    scheduleWake(wakeDue_ + clock_->frameInterval());
}

void ChimeiCtl_A::advanceScroll() {
    advancing_ = true;
    // Repaints only when the motion reports a change, and leaves out the border, which scrolling
    // does not touch.
    if (motion_.advance(clock_->now())) update(clientRect());
    advancing_ = false;
}

void ChimeiCtl_A::scheduleWake() { scheduleWake(clock_->now() + clock_->frameInterval()); }

// notBefore is a point in time, while wakeAfter takes a delay, hence the subtraction of now. When
// the motion has no further change, the pending wake is cancelled and the chain of wakes ends.
void ChimeiCtl_A::scheduleWake(ScrollClock::Duration notBefore) {
    const ScrollClock::Duration now = clock_->now();
    if (const auto next = motion_.nextChange(now, notBefore)) {
        wakeDue_ = *next;
        clock_->wakeAfter(*next - now);
    } else {
        clock_->cancelWake();
    }
}

void ChimeiCtl_A::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = clientRect();
    // Covers the rows that the shifted image leaves free.
    painter.fillRect(client, fromBgr(backColor_));
    painter.save();
    // Without the clip, a strip taller than the window or shifted upwards would paint over the
    // border area.
    painter.setClipRect(client);
    painter.drawImage(client.topLeft() + QPoint(0, motion_.top()), strip_);
    painter.restore();

    const int w = width(), h = height();
    if (appearance_ != 0) {
        // Sunken edge: dark above and left, light below and right.
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(0, 0, w - 2, 0);
        painter.drawLine(0, 0, 0, h - 2);
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(1, 1, w - 3, 1);
        painter.drawLine(1, 1, 1, h - 3);
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(0, h - 1, w - 1, h - 1);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        painter.setPen(QColor(212, 208, 200));
        painter.drawLine(1, h - 2, w - 2, h - 2);
        painter.drawLine(w - 2, 1, w - 2, h - 2);
    } else {
        painter.setPen(Qt::black);
        // A one-pixel pen makes drawRect cover one pixel more than the given size, hence w - 1 and
        // h - 1.
        painter.drawRect(0, 0, w - 1, h - 1);
    }
}

// Only values that differ from their defaults are written; ReadProperties fills in the rest, so
// both must use the same defaults.
QVariantMap ChimeiCtl_A::WriteProperties() const {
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

void ChimeiCtl_A::ReadProperties(const QVariantMap& properties) {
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
    // Comes last because the fill uses the back colour just loaded. Unlike the setters, loading
    // emits no propertyChanged.
    eraseStrip();
}
