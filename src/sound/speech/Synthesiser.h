#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/VoiceSettings.h"

// One voice that turns text into mono 16-bit samples. Used from one thread at a time.
class Synthesiser {
  public:
    // Takes the samples of one piece of speech as they are made; false stops
    // the making. A call with no samples (count 0) only asks whether to go on.
    using Sink = std::function<bool(const int16_t* samples, int count)>;

    virtual ~Synthesiser() = default;
    virtual int sampleRate() const = 0;
    // The kana reading the voice speaks for the text.
    virtual QString spokenForm(const QString& text) = 0;
    // Makes the speech of the text, handing the samples to the sink piece by
    // piece; false when it was stopped by the sink or failed.
    virtual bool synthesise(const QString& text, const VoiceSettings& voice, const Sink& sink) = 0;
};
