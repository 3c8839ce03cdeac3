#pragma once

#include <QObject>
#include <cstdint>

// What applying the options asks of the backlight: which mode is selected,
// and the switch run again.
class BacklightSwitch {
  public:
    virtual ~BacklightSwitch() = default;
    virtual bool backlightSelected(int index) const = 0;
    // 0 OFF, 1 ON1, 2 ON2; any other index leaves the picture and blackens the labels.
    virtual void switchTo(int16_t index) = 0;
};

// The board's backlight mode: OFF at start. The operator's buttons, the
// options and the settings all switch it here; the board follows switched
// (every switch, also to the mode already selected), the panel's buttons
// follow modeChanged.
class BacklightMode : public QObject, public BacklightSwitch {
    Q_OBJECT
  public:
    using QObject::QObject;

    int16_t mode() const { return mode_; }
    bool backlightSelected(int index) const override { return index == mode_; }
    // An index outside 0 to 2 keeps the mode but is still handed to the board.
    void switchTo(int16_t index) override;

  signals:
    void modeChanged(int16_t mode);
    void switched(int16_t index);

  private:
    int16_t mode_ = 0;
};
