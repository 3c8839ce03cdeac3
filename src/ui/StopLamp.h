#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class BoardWindow;

// The board's "とまります" lamp: lit from a stop request to the arrival. It
// follows the board's zoom and full screen, as the board's own controls do.
class StopLamp : public QWidget {
    Q_OBJECT
  public:
    // Where it stands on the board as designed (pixels at 100 %).
    static constexpr QRect kDesigned{616, 6, 80, 18};
    static constexpr const char* kCaption = "とまります";

    explicit StopLamp(BoardWindow& board);

    void setLit(bool lit);
    bool lit() const { return lit_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();

    BoardWindow& board_;
    bool lit_ = false;
};
