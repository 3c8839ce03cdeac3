#include "widgets/DigitRow.h"

#include <QPainter>
#include <cmath>

#include "platform/Ports.h"
#include "platform/widgets/BgrColour.h"
#include "widgets/DrawScale.h"
#include "widgets/segments/DigitFace.h"
#include "widgets/segments/DigitFormat.h"
#include "widgets/segments/DigitSegments.h"

DigitRow::DigitRow() : designSize_(sizeFor(kDefaultDigitCount, 0)) {
    // The system's version record: this platform reports the NT family, so the
    // glyphs are bold and no extra pixel follows each character.
    digitsBold_ = true;
    charExtra_ = 0;
    // The digit count is still 0: this only clears the surface.
    drawDigits(ScalarValue(QStringLiteral("0")), unlitColor_, litColor_);
    // A new instance takes the defaults.
    digitCount_ = kDefaultDigitCount;
}

DigitRow::~DigitRow() = default;

QSize DigitRow::sizeFor(int digitCount, int sizeStep) {
    const auto step = DigitFace::sizeStep(sizeStep);
    return QSize(step.positionWidthTwips * digitCount / DigitFace::kTwipsPerPixel,
                 step.heightTwips / DigitFace::kTwipsPerPixel);
}

int32_t DigitRow::askSettings() {
    if (!dialogs_) return 0;
    int16_t zero = zeroMode_, shift = shift_, fill = fillZero_;
    const int32_t result = dialogs_->editDigitFormat(dialogOwner(), digitCount_, zero, shift, fill);
    // Stored as the dialog left them: the board limits them when it copies them on.
    zeroMode_ = zero;
    shift_ = shift;
    fillZero_ = fill;
    redraw();
    return result;
}

void DigitRow::setUnlitColor(uint32_t colour) {
    unlitColor_ = colour;
    changed();
    redraw();
}

void DigitRow::setLitColor(uint32_t colour) {
    litColor_ = colour;
    changed();
    redraw();
}

void DigitRow::setFillZero(int16_t digits) {
    fillZero_ = digits > digitCount_ ? digitCount_ : digits;
    changed();
}

void DigitRow::setZeroMode(int16_t mode) {
    zeroMode_ = mode < 4 ? mode : 0;
    changed();
}

void DigitRow::setShift(int16_t positions) {
    const int highest = digitCount_ - 1;
    shift_ = static_cast<int16_t>(positions > highest ? highest : positions);
    if (shift_ < 0) shift_ = 0;
    changed();
}

void DigitRow::setDigitCount(int16_t positions) {
    digitCount_ = (positions >= 1 && positions <= 15) ? positions : kDefaultDigitCount;
    changed();
    resizeToSteps();
    redraw();
}

void DigitRow::setSizeStep(int16_t step) {
    sizeStep_ = (step >= 1 && step <= 3) ? step : 0;
    changed();
    resizeToSteps();
    redraw();
}

void DigitRow::setFaceStyle(int16_t style) {
    faceStyle_ = style;
    changed();
    redraw();
}

void DigitRow::setValue(const ScalarValue& value) {
    value_ = value;
    changed();
    redraw();
}

void DigitRow::setUserSettable(bool allowed) {
    userSettable_ = allowed;
    changed();
}

void DigitRow::setBackColor(uint32_t colour) {
    backColor_ = colour;
    changed();
    redraw();
}

void DigitRow::lightAll(bool lit) {
    const int16_t shift = shift_, zero = zeroMode_, fill = fillZero_;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(lit ? ScalarValue(QString(digitCount_ > 0 ? digitCount_ : 0, u'8'))
                 : ScalarValue(QString()));
    setShift(shift);
    setZeroMode(zero);
    setFillZero(fill);
}

void DigitRow::resizeToSteps() {
    resizeTo(sizeFor(digitCount_, sizeStep_));
    syncSurfaceSize();
}

namespace {

// The left edge of position k of `digitCount` in a surface `width` wide: whole
// pixels, so that every segment edge is one.
int positionLeft(int k, int digitCount, int width) {
    return static_cast<int>(std::lround(static_cast<double>(k) * width / digitCount));
}

}  // namespace

void DigitRow::drawDigits(const ScalarValue& value, uint32_t unlit, uint32_t lit) {
    // Drawing never changes the stored Value: the formatter works on a copy.
    shown_ = DigitFormat::shownText(value, zeroMode_, fillZero_, shift_, digitCount_);
    drawn_ = {unlit, lit, true};
    syncSurfaceSize();
    // A board update writes every cell, most with what they show already:
    // those ask their owner for no repaint.
    SurfaceKey key{shown_, drawn_, backColor_, digitCount_, faceStyle_, surface_.size()};
    if (surfaceKey_ == key) return;
    surfaceKey_ = std::move(key);
    paintDigits(surface_, 1.0, unlitLayers_[0]);
    scaledFor_ = 0;
    redrawn();
}

void DigitRow::paintDigits(QImage& target, double scale, UnlitLayer& layer) {
    const QSize designed = designSize();
    if (!drawn_.digits || digitCount_ <= 0 || designed.width() < digitCount_) {
        target.fill(fromBgr(backColor_));
        return;
    }
    const int width = designed.width(), height = designed.height();
    const auto positionLayout = [&](int k) -> const DigitSegments::Layout& {
        const int left = positionLeft(k, digitCount_, width);
        return DigitSegments::layout(faceStyle_,
                                     QSize(positionLeft(k + 1, digitCount_, width) - left, height));
    };

    // Background and unlit "8"s change rarely: they are kept as a layer and
    // only the lit segments are drawn on each redraw.
    const UnlitLayerKey key{target.size(),
                            backColor_,
                            drawn_.unlit,
                            digitCount_,
                            faceStyle_ == 1 || faceStyle_ == 2 ? faceStyle_ : 0,
                            scale};
    if (layer.image.isNull() || !(key == layer.key)) {
        layer.image = QImage(target.size(), QImage::Format_RGB32);
        layer.image.fill(fromBgr(backColor_));
        for (int k = 0; k < digitCount_; ++k)
            DigitSegments::drawPosition(layer.image, QPoint(positionLeft(k, digitCount_, width), 0),
                                        positionLayout(k), DigitSegments::AllSeven,
                                        fromBgr(drawn_.unlit).rgb(), scale);
        layer.key = key;
    }
    target = layer.image;

    // Right-aligned, one character a position; a point lights the point of
    // the character before it.
    int k = digitCount_ - 1;
    bool point = false;
    for (qsizetype i = shown_.size() - 1; i >= 0 && k >= 0; --i) {
        const QChar c = shown_.at(i);
        if (!DigitSegments::takesPosition(faceStyle_, c)) {
            point = true;
            continue;
        }
        uint8_t segments = DigitSegments::segmentsOf(faceStyle_, c);
        if (point) segments |= DigitSegments::Point;
        point = false;
        if (segments)
            DigitSegments::drawPosition(target, QPoint(positionLeft(k, digitCount_, width), 0),
                                        positionLayout(k), segments, fromBgr(drawn_.lit).rgb(),
                                        scale);
        --k;
    }
}

void DigitRow::ReadProperties(const DigitPropertySet& stored) {
    const auto find = [&](const char* key) -> const ScalarValue* {
        const QString k = QLatin1String(key);
        for (const auto& [name, value] : stored)
            if (name.compare(k, Qt::CaseInsensitive) == 0) return &value;
        return nullptr;
    };
    // Stored values are taken as they are; an unreadable one falls back to its default.
    const auto colour = [&](const char* key, uint32_t def) -> uint32_t {
        const ScalarValue* v = find(key);
        const auto n = v ? v->toNumber() : std::nullopt;
        if (!n || !std::isfinite(*n) || std::fabs(*n) > 4294967295.0) return def;
        return static_cast<uint32_t>(static_cast<int64_t>(*n));
    };
    const auto int16 = [&](const char* key, int16_t def) -> int16_t {
        const ScalarValue* v = find(key);
        const auto n = v ? v->toNumber() : std::nullopt;
        const auto i = n ? Numeric::toInt16(*n) : std::nullopt;
        return i ? *i : def;
    };
    const auto boolean = [&](const char* key, bool def) -> bool {
        const ScalarValue* v = find(key);
        if (!v) return def;
        if (const auto n = v->toNumber()) return *n != 0;
        const QString t = v->text().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        return def;
    };
    unlitColor_ = colour("BaseForeColor", kDefaultUnlitColor);
    litColor_ = colour("DegitForeColor", kDefaultLitColor);
    fillZero_ = int16("FillZero", 0);
    zeroMode_ = int16("ZeroMode", 0);
    shift_ = int16("Shift", 0);
    digitCount_ = int16("Keta", kDefaultDigitCount);
    sizeStep_ = int16("DegitSize", 0);
    faceStyle_ = int16("DegitStyle", 0);
    const ScalarValue* value = find("Value");
    value_ = value ? *value : ScalarValue(0);
    userSettable_ = boolean("UserSet", true);
    backColor_ = colour("BackColor", kDefaultBackColor);
    propertiesChanged_ = false;
    // Only the background is applied to the surface; the digits wait for the first redraw.
    syncSurfaceSize();
    surface_.fill(fromBgr(backColor_));
    surfaceKey_.reset();
    shown_.clear();
    drawn_.digits = false;
    scaledFor_ = 0;
    redrawn();
}

DigitPropertySet DigitRow::WriteProperties() const {
    DigitPropertySet out;
    const auto put = [&](const char* key, const ScalarValue& v, const ScalarValue& def) {
        if (!(v == def)) out.emplace_back(QLatin1String(key), v);
    };
    put("BaseForeColor", static_cast<double>(unlitColor_), static_cast<double>(kDefaultUnlitColor));
    put("DegitForeColor", static_cast<double>(litColor_), static_cast<double>(kDefaultLitColor));
    put("FillZero", fillZero_, 0);
    put("ZeroMode", zeroMode_, 0);
    put("Shift", shift_, 0);
    put("Keta", digitCount_, kDefaultDigitCount);
    put("DegitSize", sizeStep_, 0);
    put("DegitStyle", faceStyle_, 0);
    put("Value", value_, 0);
    put("UserSet", userSettable_ ? -1 : 0, -1);
    put("BackColor", static_cast<double>(backColor_), static_cast<double>(kDefaultBackColor));
    return out;
}

void DigitRow::paint(QPainter& p, QPoint at) {
    syncSurfaceSize();
    // The ratio of what is painted on: the screen, or an image rendered at its own.
    const double dpr = p.device()->devicePixelRatioF(), scale = zoom_ * dpr;
    if (scale == 1.0) {
        p.drawImage(at, surface_);
        return;
    }
    // Drawn anew at the device's own pixels, never stretched from the surface.
    if (scaledFor_ != scale || scaled_.size() != DrawScale::scaled(designSize(), scale)) {
        scaled_ = QImage(DrawScale::scaled(designSize(), scale), QImage::Format_RGB32);
        paintDigits(scaled_, scale, unlitLayers_[1]);
        scaledFor_ = scale;
    }
    p.save();
    p.scale(1 / dpr, 1 / dpr);
    p.drawImage(QPointF(at) * dpr, scaled_);
    p.restore();
}

void DigitRow::setZoom(double zoom) {
    if (zoom <= 0 || zoom == zoom_) return;
    const QSize designed = designSize();
    zoom_ = zoom;
    resizeTo(designed);
    scaledFor_ = 0;
    redrawn();
}

void DigitRow::syncSurfaceSize() {
    // The surface follows the size and keeps what it holds; new parts show the background.
    const QSize designed = designSize();
    if (surface_.size() == designed) return;
    QImage grown(designed, QImage::Format_RGB32);
    grown.fill(fromBgr(backColor_));
    if (!surface_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
    }
    surface_ = std::move(grown);
    surfaceKey_.reset();
    scaledFor_ = 0;
}
