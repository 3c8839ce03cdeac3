#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "platform/VoiceSettingsEdit.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The speech engine's own settings dialog: the voice, its speed, pitch and
// volume, and a button that speaks a sample with the values as they stand.
// A view of a VoiceSettingsEdit: it draws the edit and hands it the input.
class VoiceSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    using Slider = VoiceSettingsEdit::Value;
    static constexpr Slider Rate = VoiceSettingsEdit::Rate;
    static constexpr Slider Pitch = VoiceSettingsEdit::Pitch;
    static constexpr Slider Volume = VoiceSettingsEdit::Volume;
    using Choice = VoiceSettingsEdit::Choice;

    VoiceSettingsDialog(QWidget* owner, const QString& title, const VoiceSettings& initial,
                        const std::vector<Choice>& voices,
                        std::function<void(const VoiceSettings&)> speakSample);

    // A note under the list (why the chosen voice is not the one speaking); empty hides it.
    void setMessage(const QString& text) { edit_.setMessage(text); }

    VoiceSettings settings() const { return edit_.settings(); }

    QSlider* slider(Slider s) const { return sliders_[s]; }
    QPushButton* testButton() const { return test_; }
    QComboBox* voiceList() const { return voices_; }

    // What the test button speaks.
    static QString sampleText() { return VoiceSettingsEdit::sampleText(); }

  private:
    void draw();

    VoiceSettingsEdit edit_;
    std::array<QSlider*, VoiceSettingsEdit::kValueCount> sliders_{};
    std::array<QLabel*, VoiceSettingsEdit::kValueCount> values_{};
    QComboBox* voices_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* test_ = nullptr;
    std::function<void(const VoiceSettings&)> speakSample_;
};
