#pragma once

#include <QFrame>
#include <array>
#include <cstdint>

class QRadioButton;

// The control panel's frame "バックライト": the three option buttons OFF, ON1
// and ON2 of the board's backlight, OFF selected at start.
class BacklightFrame : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kHeight = 26;

    explicit BacklightFrame(QWidget* parent = nullptr);

    // OFF, ON1 and ON2, in that order.
    const std::array<QRadioButton*, 3>& buttons() const { return buttons_; }

    // Selects the mode's button without counting as a click.
    void showMode(int16_t mode);

  signals:
    // A button was clicked (also the one already selected), or checked by
    // its accessible action.
    void clicked(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<QRadioButton*, 3> buttons_{};
    std::array<bool, 3> pressedWhileChecked_{};
};
