#include "K_Degit.h"

#include <QGlyphRun>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "controls/degit/DegitFace.h"
#include "controls/degit/DegitFormat.h"
#include "platform/BgrColour.h"
#include "platform/Services.h"

namespace {

// The face's space is narrow; "!" is its all-off glyph of full width.
QString withFullWidthBlanks(QString text) {
    text.replace(u' ', u'!');
    return text;
}

}  // namespace

K_Degit::K_Degit(QWidget* parent) : QWidget(parent) {
    // The system's version record: this platform reports the NT family, so the
    // glyphs are bold and no extra pixel follows each character.
    degitBold_ = true;
    charExtra_ = 0;
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeFor(kDefaultKeta, 0));
    // Keta is still 0: this only clears the surface.
    DrawDegit(ScalarValue(QStringLiteral("0")), baseForeColor_, degitForeColor_);
    // A new instance takes the defaults.
    keta_ = kDefaultKeta;
}

K_Degit::~K_Degit() = default;

QSize K_Degit::sizeFor(int keta, int degitSize) {
    const auto step = DegitFace::sizeStep(degitSize);
    return QSize(step.positionWidthTwips * keta / DegitFace::kTwipsPerPixel,
                 step.heightTwips / DegitFace::kTwipsPerPixel);
}

int32_t K_Degit::ShowSetDlg() {
    int16_t zero = zeroMode_, shift = shift_, fill = fillZero_;
    const int32_t result = services().dialogs->Call_dlg100(this, keta_, zero, shift, fill);
    // Stored as the dialog left them: the board limits them when it copies them on.
    zeroMode_ = zero;
    shift_ = shift;
    fillZero_ = fill;
    redraw();
    return result;
}

void K_Degit::setBaseForeColor(uint32_t colour) {
    baseForeColor_ = colour;
    changed();
    redraw();
}

void K_Degit::setDegitForeColor(uint32_t colour) {
    degitForeColor_ = colour;
    changed();
    redraw();
}

void K_Degit::setFillZero(int16_t digits) {
    fillZero_ = digits > keta_ ? keta_ : digits;
    changed();
}

void K_Degit::setZeroMode(int16_t mode) {
    zeroMode_ = mode < 4 ? mode : 0;
    changed();
}

void K_Degit::setShift(int16_t positions) {
    const int highest = keta_ - 1;
    shift_ = static_cast<int16_t>(positions > highest ? highest : positions);
    if (shift_ < 0) shift_ = 0;
    changed();
}

void K_Degit::setKeta(int16_t positions) {
    keta_ = (positions >= 1 && positions <= 15) ? positions : kDefaultKeta;
    changed();
    resizeToSteps();
    redraw();
}

void K_Degit::setDegitSize(int16_t step) {
    degitSize_ = (step >= 1 && step <= 3) ? step : 0;
    changed();
    resizeToSteps();
    redraw();
}

void K_Degit::setDegitStyle(int16_t style) {
    degitStyle_ = style;
    changed();
    redraw();
}

void K_Degit::setValue(const ScalarValue& value) {
    value_ = value;
    changed();
    redraw();
}

void K_Degit::setUserSet(bool allowed) {
    userSet_ = allowed;
    changed();
}

void K_Degit::setBackColor(uint32_t colour) {
    backColor_ = colour;
    changed();
    redraw();
}

void K_Degit::ResetDegit(bool lit) {
    const int16_t shift = shift_, zero = zeroMode_, fill = fillZero_;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(lit ? ScalarValue(QString(keta_ > 0 ? keta_ : 0, u'8')) : ScalarValue(QString()));
    setShift(shift);
    setZeroMode(zero);
    setFillZero(fill);
}

void K_Degit::resizeToSteps() {
    resize(sizeFor(keta_, degitSize_));
    syncSurfaceSize();
}

namespace {

// Draws a text of the face, left-aligned at `left` or, when `right` is given,
// ending there; returns nothing, the painter keeps the result.
void drawFaceText(QPainter& p, const DegitFace::ScaledFace& face, const QString& text,
                  double baseline, double right, int charExtra, const QColor& colour) {
    const QList<quint32> glyphs = face.font.glyphIndexesForString(text);
    const QList<QPointF> advances = face.font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions.append(QPointF(x, baseline));
        x += advances[i].x() + charExtra;
    }
    // The text's width rounded to a whole pixel, as it is measured for right alignment.
    const double left = right < 0 ? 0.0 : right - std::round(x);
    for (auto& pos : positions) pos.rx() += left;
    QGlyphRun run;
    run.setRawFont(face.font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.setPen(colour);
    p.drawGlyphRun(QPointF(0, 0), run);
}

}  // namespace

void K_Degit::DrawDegit(const ScalarValue& value, uint32_t unlit, uint32_t lit) {
    // Drawing never changes the stored Value: the formatter works on a copy.
    shown_ = DegitFormat::shownText(value, zeroMode_, fillZero_, shift_, keta_);
    syncSurfaceSize();
    const double position = keta_ > 0 ? static_cast<double>(surface_.width()) / keta_ : 0.0;
    const auto face =
        position > 0 ? DegitFace::scaledFace(degitStyle_, degitBold_, position) : nullptr;
    if (!face || face->advance <= 0) {
        surface_.fill(fromBgr(backColor_));
        update();
        return;
    }
    // The face's ink is centred in the height of the surface.
    const double baseline = std::round((surface_.height() - face->inkHeight) / 2.0 - face->inkTop);

    // Background and unlit "8"s change rarely: they are kept as a layer and
    // only the lit text is drawn on each redraw.
    const UnlitLayerKey key{surface_.size(), backColor_, unlit, keta_, face.get(), charExtra_};
    if (unlitLayer_.isNull() || !(key == unlitKey_)) {
        unlitLayer_ = QImage(surface_.size(), QImage::Format_RGB32);
        unlitLayer_.fill(fromBgr(backColor_));
        QPainter p(&unlitLayer_);
        p.setRenderHint(QPainter::Antialiasing);
        drawFaceText(p, *face, QString(keta_, u'8'), baseline, -1, charExtra_, fromBgr(unlit));
        unlitKey_ = key;
    }
    surface_ = unlitLayer_;
    if (!shown_.isEmpty()) {
        QPainter p(&surface_);
        p.setRenderHint(QPainter::Antialiasing);
        drawFaceText(p, *face, withFullWidthBlanks(shown_), baseline, surface_.width(), charExtra_,
                     fromBgr(lit));
    }
    update();
}

void K_Degit::ReadProperties(const DegitPropertySet& stored) {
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
    baseForeColor_ = colour("BaseForeColor", kDefaultBaseForeColor);
    degitForeColor_ = colour("DegitForeColor", kDefaultDegitForeColor);
    fillZero_ = int16("FillZero", 0);
    zeroMode_ = int16("ZeroMode", 0);
    shift_ = int16("Shift", 0);
    keta_ = int16("Keta", kDefaultKeta);
    degitSize_ = int16("DegitSize", 0);
    degitStyle_ = int16("DegitStyle", 0);
    const ScalarValue* value = find("Value");
    value_ = value ? *value : ScalarValue(0);
    userSet_ = boolean("UserSet", true);
    backColor_ = colour("BackColor", kDefaultBackColor);
    propertiesChanged_ = false;
    // Only the background is applied to the surface; the digits wait for the first redraw.
    syncSurfaceSize();
    surface_.fill(fromBgr(backColor_));
    shown_.clear();
    update();
}

DegitPropertySet K_Degit::WriteProperties() const {
    DegitPropertySet out;
    const auto put = [&](const char* key, const ScalarValue& v, const ScalarValue& def) {
        if (!(v == def)) out.emplace_back(QLatin1String(key), v);
    };
    put("BaseForeColor", static_cast<double>(baseForeColor_),
        static_cast<double>(kDefaultBaseForeColor));
    put("DegitForeColor", static_cast<double>(degitForeColor_),
        static_cast<double>(kDefaultDegitForeColor));
    put("FillZero", fillZero_, 0);
    put("ZeroMode", zeroMode_, 0);
    put("Shift", shift_, 0);
    put("Keta", keta_, kDefaultKeta);
    put("DegitSize", degitSize_, 0);
    put("DegitStyle", degitStyle_, 0);
    put("Value", value_, 0);
    put("UserSet", userSet_ ? -1 : 0, -1);
    put("BackColor", static_cast<double>(backColor_), static_cast<double>(kDefaultBackColor));
    return out;
}

void K_Degit::paintEvent(QPaintEvent* event) {
    syncSurfaceSize();
    QPainter p(this);
    p.drawImage(event->rect(), surface_, event->rect());
}

void K_Degit::resizeEvent(QResizeEvent*) { syncSurfaceSize(); }

void K_Degit::syncSurfaceSize() {
    // The surface follows the size and keeps what it holds; new parts show the background.
    if (surface_.size() == size()) return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(fromBgr(backColor_));
    if (!surface_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
    }
    surface_ = std::move(grown);
}

// A press on the group is its own: it never starts a drag of the window below.
void K_Degit::mousePressEvent(QMouseEvent* event) { event->accept(); }

void K_Degit::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit DblClick();
}
