#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "platform/VoiceSettings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The speech engine's own settings dialog: the voice, its speed, pitch and
// volume, and a button that speaks a sample with the values as they stand.
class VoiceSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    enum Slider { Rate, Pitch, Volume };
    // One voice of the list: its name in the settings and as shown.
    struct Choice {
        QString name;
        QString caption;
    };

    VoiceSettingsDialog(QWidget* owner, const QString& title, const VoiceSettings& initial,
                        const std::vector<Choice>& voices,
                        std::function<void(const VoiceSettings&)> speakSample);

    // A note under the list (why the chosen voice is not the one speaking); empty hides it.
    void setMessage(const QString& text);

    VoiceSettings settings() const;

    QSlider* slider(Slider s) const { return sliders_[s]; }
    QPushButton* testButton() const { return test_; }
    QComboBox* voiceList() const { return voices_; }

    // What the test button speaks.
    static QString sampleText();

  private:
    std::array<QSlider*, 3> sliders_{};
    QComboBox* voices_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* test_ = nullptr;
    std::function<void(const VoiceSettings&)> speakSample_;
};
