#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "sound/speech/Synthesiser.h"

// An HTS voice spoken by Open JTalk (the open_jtalk program and its
// dictionary, run without a shell). A line is made clause by clause, several
// clauses at once, so that its first clause is heard while the rest are made.
class HtsVoice : public Synthesiser {
  public:
    // The open_jtalk program and Open JTalk's dictionary; empty when missing.
    static QString program();
    static QString dictionary();

    // A voice that has spoken a test word, or none with the reason in *error.
    static std::unique_ptr<HtsVoice> create(const QString& voiceFile, QString* error = nullptr);

    int sampleRate() const override { return sampleRate_; }
    // Open JTalk's own reading (the pronunciation of each word, in katakana).
    QString spokenForm(const QString& text) override;
    bool synthesise(const QString& text, const VoiceSettings& voice, const Sink& sink) override;

    // Open JTalk's controls for the settings: speed, half-tones and gain in dB.
    static QStringList controls(const VoiceSettings& voice);
    // The clauses a line is made in, each with its closing mark.
    static QStringList clauses(const QString& text);

  private:
    HtsVoice(QString voiceFile, int sampleRate);

    QString file_;
    int sampleRate_;
};
