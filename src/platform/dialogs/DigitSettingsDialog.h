#pragma once

#include <QDialog>
#include <cstdint>

class QButtonGroup;
class QSpinBox;

// The digit settings of one digit group: zero mode, shift and zero fill.
class DigitSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    struct Settings {
        int16_t zeroMode = 0;
        int16_t shift = 0;
        int16_t fillZero = 0;
    };

    DigitSettingsDialog(QWidget* owner, int16_t digits, const Settings& initial);

    // Draws its texts once out of sight, so that their glyphs are ready at its first opening.
    static void warmTexts();

    // The settings as the controls hold them now. A zero mode outside 0 to 3
    // that no button shows is handed back unchanged.
    Settings settings() const;

    QButtonGroup* zeroModeButtons() const { return zeroModes_; }
    QSpinBox* shiftBox() const { return shift_; }
    QSpinBox* fillZeroBox() const { return fillZero_; }

  private:
    QButtonGroup* zeroModes_;
    QSpinBox* shift_;
    QSpinBox* fillZero_;
    int16_t initialZeroMode_;
};
