#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "platform/VoiceSettings.h"

class QPushButton;
class QSlider;

// The speech engine's own settings dialog: speed, pitch and volume, and a
// button that speaks a sample with the values as they stand.
class VoiceSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    enum Slider { Rate, Pitch, Volume };

    VoiceSettingsDialog(QWidget* owner, const QString& title, const VoiceSettings& initial,
                        std::function<void(const VoiceSettings&)> speakSample);

    VoiceSettings settings() const;

    QSlider* slider(Slider s) const { return sliders_[s]; }
    QPushButton* testButton() const { return test_; }

    // What the test button speaks.
    static QString sampleText();

  private:
    std::array<QSlider*, 3> sliders_{};
    QPushButton* test_ = nullptr;
    std::function<void(const VoiceSettings&)> speakSample_;
};
