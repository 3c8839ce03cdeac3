#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ScalarValue.h"

class HelperDialogs;
class QPainter;
class QWidget;

// A property set as a container stores it for one digit group: key and value
// pairs, in store order. Keys are matched without regard to case.
using DigitPropertySet = std::vector<std::pair<QString, ScalarValue>>;

// A row of seven-segment LED digits, drawn wherever its owner paints it. Every
// position shows its unlit "8"; the value is drawn right-aligned over them
// after zero handling, zero filling and the shift to the left. Colours are
// 0x00BBGGRR.
//
// The drawing lives on a persistent surface: property writes that redraw paint
// it, a repaint of the owner only copies it.
class DigitRow {
  public:
    static constexpr uint32_t kDefaultUnlitColor = 0x969696;
    static constexpr uint32_t kDefaultLitColor = 0x72D2F8;
    static constexpr uint32_t kDefaultBackColor = 0x808080;
    static constexpr int16_t kDefaultDigitCount = 4;

    DigitRow();
    virtual ~DigitRow();
    DigitRow(const DigitRow&) = delete;
    DigitRow& operator=(const DigitRow&) = delete;

    // The digit settings dialog; 1 when accepted. A digit given no dialogs
    // (setDialogs) has none to show and answers 0, as a cancelled one.
    int32_t askSettings();
    void setDialogs(HelperDialogs& dialogs) { dialogs_ = &dialogs; }

    uint32_t unlitColor() const { return unlitColor_; }
    void setUnlitColor(uint32_t colour);
    uint32_t litColor() const { return litColor_; }
    void setLitColor(uint32_t colour);
    // At most the current digit count; no redraw.
    int16_t fillZero() const { return fillZero_; }
    void setFillZero(int16_t digits);
    // Below 4, else 0; no redraw.
    int16_t zeroMode() const { return zeroMode_; }
    void setZeroMode(int16_t mode);
    // Limited to 0 .. digit count - 1; no redraw.
    int16_t shift() const { return shift_; }
    void setShift(int16_t positions);
    // 1 to 15, else 4; resizes and redraws.
    int16_t digitCount() const { return digitCount_; }
    void setDigitCount(int16_t positions);
    // 1, 2 or 3, else 0; resizes and redraws.
    int16_t sizeStep() const { return sizeStep_; }
    void setSizeStep(int16_t step);
    // Stored as given; drawn with the face of 1, 2 or else 0.
    int16_t faceStyle() const { return faceStyle_; }
    void setFaceStyle(int16_t style);
    // Exactly what was last assigned, not the formatted text.
    const ScalarValue& value() const { return value_; }
    void setValue(const ScalarValue& value);

    // Lights every position (true) or blanks the group, whatever the formatting.
    void lightAll(bool lit);

    bool userSettable() const { return userSettable_; }
    void setUserSettable(bool allowed);
    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t colour);

    // The container's load: every field set directly, without limits, resizing
    // or drawing; absent keys take their defaults.
    void ReadProperties(const DigitPropertySet& stored);
    // The properties that differ from their defaults, in store order.
    DigitPropertySet WriteProperties() const;
    // Whether any property was written since creation or the last load.
    bool propertiesChanged() const { return propertiesChanged_; }

    // Fixed at creation from the system's version record.
    bool digitsBold() const { return digitsBold_; }
    int charExtra() const { return charExtra_; }

    // The persistent drawing surface, as a repaint shows it.
    const QImage& surface() {
        syncSurfaceSize();
        return surface_;
    }
    // The text of the last redraw (blanks included).
    const QString& shownText() const { return shown_; }

    // The size of that many positions at a size step, in pixels.
    static QSize sizeFor(int digitCount, int sizeStep);

    // Shown at zoom times its designed size, the digits drawn anew at that
    // size (and at the device's pixels); the surface keeps the designed size.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    virtual QSize designSize() const { return designSize_; }

    // Draws the group with its top left at `at` (in the painter's logical
    // pixels, untransformed): the surface itself at scale 1, else drawn anew
    // at the device's pixels, never stretched.
    void paint(QPainter& painter, QPoint at);

  protected:
    // Asks the owner to show the new drawing.
    virtual void redrawn() {}
    // The group takes a designed size of its own (a new digit count or size step).
    virtual void resizeTo(QSize designed) { designSize_ = designed; }
    // Where the digit settings dialog belongs.
    virtual QWidget* dialogOwner() = 0;
    // The designed size changed from outside: the surface follows it.
    void syncSurfaceSize();

  private:
    void drawDigits(const ScalarValue& value, uint32_t unlit, uint32_t lit);
    void redraw() { drawDigits(value_, unlitColor_, litColor_); }
    void resizeToSteps();
    void changed() { propertiesChanged_ = true; }

    HelperDialogs* dialogs_ = nullptr;
    uint32_t unlitColor_ = kDefaultUnlitColor;
    uint32_t litColor_ = kDefaultLitColor;
    int16_t fillZero_ = 0;
    int16_t zeroMode_ = 0;
    int16_t shift_ = 0;
    int16_t digitCount_ = 0;  // 0 until the defaults are taken at the end of creation
    int16_t sizeStep_ = 0;
    int16_t faceStyle_ = 0;
    ScalarValue value_;
    bool userSettable_ = true;
    uint32_t backColor_ = kDefaultBackColor;

    bool digitsBold_ = true;
    int charExtra_ = 0;
    bool propertiesChanged_ = false;

    QSize designSize_;
    QImage surface_;
    QString shown_;

    struct UnlitLayerKey {
        QSize size;
        uint32_t back = 0, unlit = 0;
        int digitCount = 0;
        int style = 0;
        double scale = 1;
        bool operator==(const UnlitLayerKey&) const = default;
    };
    struct UnlitLayer {
        QImage image;
        UnlitLayerKey key;
    };
    // The colours of the last redraw; no digits until the first one.
    struct Drawn {
        uint32_t unlit = 0, lit = 0;
        bool digits = false;
        bool operator==(const Drawn&) const = default;
    };
    // Everything the surface's pixels follow from, as of its last painting.
    struct SurfaceKey {
        QString shown;
        Drawn drawn;
        uint32_t back = 0;
        int16_t digitCount = 0, faceStyle = 0;
        QSize size;
        bool operator==(const SurfaceKey&) const = default;
    };
    void paintDigits(QImage& target, double scale, UnlitLayer& layer);

    Drawn drawn_;
    // Empty when the surface was painted some other way (a load's background).
    std::optional<SurfaceKey> surfaceKey_;
    double zoom_ = 1.0;
    // The designed surface and the one drawn at the device's scale.
    std::array<UnlitLayer, 2> unlitLayers_;
    QImage scaled_;
    double scaledFor_ = 0;
};
