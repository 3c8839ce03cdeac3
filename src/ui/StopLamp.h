#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <utility>

class QPainter;
class QWidget;

// The board's "とまります" lamp: lit from a stop request to the arrival. The
// board paints it over everything else, at its zoom and full-screen place;
// it is hidden until a ride shows it.
class StopLamp {
  public:
    // Where it stands on the board as designed (pixels at 100 %).
    static constexpr QRect kDesigned{616, 6, 80, 18};
    static constexpr const char* kCaption = "とまります";

    // `litChanged` is told each change of lit().
    StopLamp(QWidget& board, std::function<void()> litChanged)
        : board_(board), litChanged_(std::move(litChanged)) {}

    void setLit(bool lit);
    bool lit() const { return lit_; }
    bool isHidden() const { return hidden_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }

    // Where it stands in the board's pixels.
    const QRect& geometry() const { return geometry_; }
    // Placed for the board's scale and the designed board's top left.
    void place(double scale, QPoint origin);

    // Draws the lamp in its place (nothing when hidden).
    void paint(QPainter& painter) const;

  private:
    QWidget& board_;
    std::function<void()> litChanged_;
    QRect geometry_ = kDesigned;
    bool lit_ = false;
    bool hidden_ = true;
};
