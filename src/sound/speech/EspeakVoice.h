#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sound/speech/Synthesiser.h"

class KanaReader;

// espeak-ng's Japanese voice, fed with the kana reading of the text. espeak-ng
// keeps its state per process: at most one voice exists at a time, and it is
// used from one thread at a time.
class EspeakVoice : public Synthesiser {
  public:
    // A voice ready to speak, or none when espeak-ng, its data or its Japanese
    // voice is missing (or another voice exists).
    static std::unique_ptr<EspeakVoice> create();
    // Whether espeak-ng's Japanese voice is installed, without loading it.
    static bool installed();
    ~EspeakVoice() override;
    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    int sampleRate() const override { return sampleRate_; }
    bool readsKanji() const;

    // What the synthesiser is given for the text: its kana reading with the
    // punctuation it pauses at.
    QString spokenForm(const QString& text) override;

    // Makes the speech of the text (spokenForm is applied here), handing the
    // samples to the sink piece by piece; false when it was stopped by the
    // sink or failed.
    bool synthesise(const QString& text, const VoiceSettings& voice, const Sink& sink) override;

  private:
    explicit EspeakVoice(int sampleRate);
    KanaReader& reader() const;

    int sampleRate_;
    mutable std::once_flag readerMade_;
    mutable std::unique_ptr<KanaReader> reader_;
};
