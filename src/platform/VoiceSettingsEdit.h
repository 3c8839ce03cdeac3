#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/VoiceSettings.h"

// What the voice settings dialog edits, without the dialog: the voice chosen
// from a list and its speed, pitch and volume, each held inside its range,
// each with a way back to its standard value. The dialog draws it and hands
// its input here; the change listener says when to draw again.
class VoiceSettingsEdit {
  public:
    enum Value { Rate, Pitch, Volume };
    static constexpr int kValueCount = 3;
    struct Range {
        int min, max, standard;
    };
    // One voice of the list: its name in the settings and as shown.
    struct Choice {
        QString name;
        QString caption;
    };

    // The values start inside their ranges; a voice not in the list starts
    // on the list's first.
    VoiceSettingsEdit(const VoiceSettings& initial, std::vector<Choice> voices);
    // Called after each change.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    static Range range(Value v);
    const std::vector<Choice>& voices() const { return voices_; }
    // The position of the voice chosen; -1 with an empty list.
    int voiceIndex() const { return voiceIndex_; }
    // A position outside the list changes nothing.
    void chooseVoice(int index);

    int value(Value v) const;
    void setValue(Value v, int value);
    void setStandard(Value v) { setValue(v, range(v).standard); }

    // A note under the list (why the chosen voice is not the one speaking); empty: none.
    const QString& message() const { return message_; }
    void setMessage(const QString& text);

    // The voice as it stands: what the test button speaks with and OK keeps.
    VoiceSettings settings() const;
    // What the test button speaks.
    static QString sampleText();

  private:
    void changed() const {
        if (changed_) changed_();
    }

    std::function<void()> changed_;
    std::vector<Choice> voices_;
    int voiceIndex_ = -1;
    int values_[kValueCount] = {};
    QString message_;
};
