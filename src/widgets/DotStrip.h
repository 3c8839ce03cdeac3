#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QVariantMap>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "widgets/strip/GlyphBitmap.h"
#include "widgets/strip/ScrollClock.h"
#include "widgets/strip/ScrollMotion.h"
#include "widgets/strip/StripStyle.h"

class GlyphSource;
class QPainter;

// The stop-name strip, drawn wherever its owner paints it: a vertical LED
// dot-matrix that writes a text one character under the other, each as a
// 16 x 16 dot glyph with dots two pixels apart. Up to six characters stand
// still, centred; longer texts scroll upward in an endless loop with a pause
// before each pass. The scroll runs from a timer, so the program keeps
// answering while a long name moves; each step asks the owner to show the
// strip's inner area again, nothing else.
class DotStrip {
  public:
    static constexpr uint32_t kDefaultBackColor = 0x808080;  // 0x00BBGGRR
    static constexpr uint32_t kDefaultForeColor = 0x00BEFF;  // amber
    static constexpr int16_t kDefaultSpeed = 5;
    static constexpr int32_t kDefaultScrollStartWait = 1500;
    static constexpr int16_t kDefaultAppearance = 1;
    // The designed size of the frame.
    static constexpr int kDesignedWidth = 37;
    static constexpr int kDesignedHeight = 196;

    DotStrip();
    // With a given time source and glyph source (tests, measurements).
    DotStrip(std::unique_ptr<ScrollClock> clock, GlyphSource& glyphs);
    virtual ~DotStrip();
    DotStrip(const DotStrip&) = delete;
    DotStrip& operator=(const DotStrip&) = delete;
    // Another time source (a rendered video's virtual time), given before
    // the strip shows anything: times of the old one do not carry over.
    void useClock(std::unique_ptr<ScrollClock> clock);

    // Background of strip and frame; setting it erases the dots drawn.
    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t colour);
    // Colour of the dots drawn from now on.
    uint32_t foreColor() const { return foreColor_; }
    void setForeColor(uint32_t colour);
    // Scroll step in 1/200 pixel per pass; takes effect at once.
    int16_t speed() const { return speed_; }
    void setSpeed(int16_t speed);
    // Pause in milliseconds before the first pass and at every wrap.
    int32_t scrollStartWait() const { return scrollStartWait_; }
    void setScrollStartWait(int32_t milliseconds);
    // 2 selects the close layout of two-character texts.
    int16_t mode() const { return mode_; }
    void setMode(int16_t mode);
    // 0 flat border, otherwise three-dimensional; setting it erases the dots
    // and resizes the frame.
    int16_t appearance() const { return appearance_; }
    void setAppearance(int16_t appearance);
    // Font choice per character, 0 to 4 (other values act as 0).
    int16_t fontMode() const { return fontMode_; }
    void setFontMode(int16_t mode);
    bool fontBold() const { return fontBold_; }
    void setFontBold(bool bold);

    void refresh();
    // Draws the dots of one character with its cell's top left at (x, y) on the
    // strip; erases nothing.
    void drawCharacter(int x, int y, const QString& text);
    // Shows the text; an empty text blanks the strip. Ends any running scroll
    // and starts a new one when the text is longer than six characters.
    void showName(const QString& text);
    const QString& text() const { return text_; }

    // The saved property set: values equal to their defaults are left out.
    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap& properties);

    // What is on the strip, drawn whole (for a look at it; the window itself
    // draws only the rows in view), and where it stands.
    QImage stripImage() const;
    int stripTop() const { return motion_.top(); }
    int stripHeight() const { return stripHeight_; }
    bool isScrolling() const { return motion_.running(); }
    QRect clientRect() const;

    // Shown at zoom times its designed size; the dots are drawn round at the
    // scaled pitch (and at the screen's device pixels), the strip image keeps
    // the designed pixels.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    virtual QSize designSize() const { return designSize_; }

    // The frame, dot shape and unlit dots of the board's look; not among the
    // saved properties. Redraws what is shown.
    const StripStyle& style() const { return style_; }
    void setStyle(const StripStyle& style);
    // Where the dot grid starts in the strip image (the inner area's left is 0).
    int gridLeft() const;

    // Draws the strip and its frame with the top left at `at` (in the
    // painter's logical pixels, untransformed), at the device's own pixels.
    void paint(QPainter& painter, QPoint at);

  protected:
    // Asks the owner to show an area of the strip again (its own pixels at the zoom).
    virtual void redrawn(const QRect& area) { (void)area; }
    // The frame takes a designed size of its own (zoom or appearance).
    virtual void resizeTo(QSize designed) { designSize_ = designed; }
    // A property changed (for the container's saved property set).
    virtual void onPropertyChanged(const QString& name) { (void)name; }

  private:
    // One dot cell drawn by drawCharacter.
    struct Stamp {
        int x, y;
        GlyphBitmap glyph;
        bool transposed;
        QRgb colour;
    };
    // The name of showName, kept as its bytes and cell positions: its cells are
    // printed from the glyphs as they come into view, with the font and colour
    // in force when it was set.
    struct Name {
        QByteArray bytes;              // code page 932
        std::vector<uint32_t> starts;  // cell k is bytes [starts[k], starts[k + 1])
        std::vector<int> tops;
        int16_t fontMode = 0;
        bool bold = false;
        QRgb colour = 0;
    };
    struct PrintedCell {
        GlyphBitmap glyph;
        bool transposed = false;
        int x = 0;
    };

    // A character's dots as printed in a font mode and weight.
    struct PrintedGlyph {
        GlyphBitmap glyph;
        bool transposed = false;
    };
    using GlyphKey = std::tuple<QByteArray, int16_t, bool>;

    const PrintedCell& printedCell(size_t k) const;
    // Draws the strip's rows from firstRow on into the image, which is cleared first.
    void renderRows(QImage& target, int firstRow) const;
    void blankStrip(int height);
    void stopScroll();
    // Ends any scroll and blanks the strip at its present height.
    void eraseStrip();
    void onWake();
    void advanceScroll();
    void scheduleWake();
    void scheduleWake(ScrollClock::Duration notBefore);
    void changed(const char* name);
    // The whole strip to be shown again.
    void redrawAll();
    // A property that takes effect with the next drawing: stored and announced.
    template <typename T>
    void store(T& field, T value, const char* name) {
        field = value;
        changed(name);
    }
    QRect designClientRect() const;
    // The top of the strip in view: with a grid of unlit dots, whole dot
    // rows only, so the grid stands still and the name moves over it.
    int shownTop() const;

    std::unique_ptr<ScrollClock> clock_;
    GlyphSource& glyphs_;
    ScrollMotion motion_;
    bool advancing_ = false;
    ScrollClock::Duration wakeDue_{0};  // when the pending wake-up is due

    QString text_;
    int stripHeight_ = 0;
    Name name_;
    std::vector<Stamp> stamps_;
    mutable std::unordered_map<size_t, PrintedCell> printed_;
    // The characters printed lately, whatever name held them: a ride shows
    // the same few names again and again.
    mutable std::map<GlyphKey, PrintedGlyph> glyphCache_;
    mutable QImage frame_;
    // The dots at the scale painted: the whole strip's while it is small
    // enough (drawn for contentVersion_ at keptDotsScale_), else the frame's.
    QImage scaledFrame_;
    int contentVersion_ = 0;
    int keptDotsVersion_ = -1;
    double keptDotsScale_ = 0;
    uint32_t backColor_ = kDefaultBackColor;
    uint32_t foreColor_ = kDefaultForeColor;
    int16_t speed_ = kDefaultSpeed;
    int32_t scrollStartWait_ = kDefaultScrollStartWait;
    int16_t mode_ = 0;
    int16_t appearance_ = kDefaultAppearance;
    int16_t fontMode_ = 0;
    bool fontBold_ = false;
    double zoom_ = 1.0;
    QSize designSize_{kDesignedWidth, kDesignedHeight};
    StripStyle style_;
};
