/*
 * Keeps the voice values while they are edited and tells a listener when they change. Each setter
 * first checks or limits its input, then compares it with the held value and calls the listener
 * only on a difference. So a control may report a value it was just given without starting another
 * round of drawing. settings() joins the held values into one record.
 */
#include "platform/VoiceSettingsEdit.h"

#include <algorithm>

VoiceSettingsEdit::VoiceSettingsEdit(const VoiceSettings& initial, std::vector<Choice> voices)
    : voices_(std::move(voices)) {
    const VoiceSettings v = initial.clamped();
    values_[Rate] = v.rate;
    values_[Pitch] = v.pitch;
    values_[Volume] = v.volume;
    const auto chosen = std::find_if(voices_.begin(), voices_.end(),
                                     [&](const Choice& c) { return c.name == initial.name; });
    // The index stays -1 only for an empty list; an unknown name falls back to 0, so settings()
    // then returns the first voice's name.
    if (!voices_.empty()) voiceIndex_ = chosen == voices_.end() ? 0 : int(chosen - voices_.begin());
}

VoiceSettingsEdit::Range VoiceSettingsEdit::range(Value v) {
    switch (v) {
        case Rate:
            return {VoiceSettings::kMinRate, VoiceSettings::kMaxRate, VoiceSettings::kDefaultRate};
        case Pitch:
            return {VoiceSettings::kMinPitch, VoiceSettings::kMaxPitch,
                    VoiceSettings::kDefaultPitch};
        case Volume:
            break;
    }
    return {VoiceSettings::kMinVolume, VoiceSettings::kMaxVolume, VoiceSettings::kDefaultVolume};
}

void VoiceSettingsEdit::chooseVoice(int index) {
    if (index < 0 || index >= int(voices_.size()) || index == voiceIndex_) return;
    voiceIndex_ = index;
    changed();
}

int VoiceSettingsEdit::value(Value v) const { return values_[v]; }

void VoiceSettingsEdit::setValue(Value v, int value) {
    const Range r = range(v);
    // Compared after limiting: a rate of 500 is held as 450, and a second 500 then reports no
    // change.
    const int held = std::clamp(value, r.min, r.max);
    if (values_[v] == held) return;
    values_[v] = held;
    changed();
}

void VoiceSettingsEdit::setMessage(const QString& text) {
    if (message_ == text) return;
    message_ = text;
    changed();
}

VoiceSettings VoiceSettingsEdit::settings() const {
    // Without a list, the default voice.
    const QString name = voiceIndex_ >= 0 ? voices_[size_t(voiceIndex_)].name : QString();
    return {values_[Rate], values_[Pitch], values_[Volume], name};
}

QString VoiceSettingsEdit::sampleText() {
    return QStringLiteral("次は、中央公園です。お降りの方はお知らせください。");
}
