#include "sound/speech/EspeakVoice.h"

#include <espeak-ng/speak_lib.h>

#include <QDir>
#include <QFileInfo>
#include <atomic>

#include "platform/LibraryOnDemand.h"
#include "sound/speech/KanaReader.h"
#include "sound/speech/SpeechText.h"

namespace {

#define ESPEAK_FUNCTIONS(F) \
    F(espeak_Initialize)    \
    F(espeak_SetVoiceByName) F(espeak_SetSynthCallback) F(espeak_SetParameter) F(espeak_Synth)
MILNEA_LIBRARY_TABLE(Espeak, MILNEA_ESPEAK_NG_SONAME, ESPEAK_FUNCTIONS)
// Opened by the voice's first start, on the speech worker.
const Espeak* espeak = nullptr;

constexpr int kBufferMs = 40;      // a piece of speech handed over at a time
constexpr int kDontExit = 0x8000;  // espeakINITIALIZE_DONT_EXIT: fail instead of exiting

std::atomic<bool> voiceExists{false};
// The sink of the synthesis running now (one voice, one thread).
const EspeakVoice::Sink* currentSink = nullptr;
bool stoppedBySink = false;

QStringList dataFolders() {
    return {QStringLiteral("/usr/lib/x86_64-linux-gnu/espeak-ng-data"),
            QStringLiteral("/usr/lib/espeak-ng-data"), QStringLiteral("/usr/share/espeak-ng-data")};
}

int onSamples(short* wav, int count, espeak_EVENT*) {
    if (!wav || count <= 0 || !currentSink) return 0;
    if (!(*currentSink)(wav, count)) {
        stoppedBySink = true;
        return 1;  // abort the synthesis
    }
    return 0;
}

// espeak-ng is started once and kept for the rest of the process: ending it
// (espeak_Terminate) can hang waiting for its own helper thread.
int startEspeak() {
    static const int rate = [] {
        QString whyNot;
        espeak = functionsOf<Espeak>(&whyNot);
        if (!espeak) {
            qWarning("386: espeak-ng does not speak: %s", qPrintable(whyNot));
            return 0;
        }
        const int r =
            espeak->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, kDontExit);
        if (r <= 0 || espeak->espeak_SetVoiceByName("ja") != EE_OK) return 0;
        espeak->espeak_SetSynthCallback(&onSamples);
        return r;
    }();
    return rate;
}

}  // namespace

bool EspeakVoice::installed() {
    for (const QString& folder : dataFolders()) {
        const QDir dir(folder);
        if (QFileInfo(dir.filePath(QStringLiteral("ja_dict"))).isFile() &&
            QFileInfo(dir.filePath(QStringLiteral("phontab"))).isFile())
            return true;
    }
    return false;
}

std::unique_ptr<EspeakVoice> EspeakVoice::create() {
    if (!installed()) return nullptr;
    bool expected = false;
    if (!voiceExists.compare_exchange_strong(expected, true)) return nullptr;
    const int rate = startEspeak();
    if (rate <= 0) {
        voiceExists = false;
        return nullptr;
    }
    return std::unique_ptr<EspeakVoice>(new EspeakVoice(rate));
}

EspeakVoice::EspeakVoice(int sampleRate) : sampleRate_(sampleRate) {}

EspeakVoice::~EspeakVoice() { voiceExists = false; }

// MeCab's dictionary is some 15 MB once in memory: loaded at the first
// reading (the first line made ready), not with the voice at start-up.
KanaReader& EspeakVoice::reader() const {
    std::call_once(readerMade_, [this] { reader_ = std::make_unique<KanaReader>(); });
    return *reader_;
}

bool EspeakVoice::readsKanji() const { return reader().isLoaded(); }

QString EspeakVoice::spokenForm(const QString& text) {
    // Width folding first, so that the dictionary sees digits and kana as it knows them.
    const QString line = SpeechText::cutForSpeech(text);
    return SpeechText::normalise(reader().reading(line.normalized(QString::NormalizationForm_KC)));
}

bool EspeakVoice::synthesise(const QString& text, const VoiceSettings& voice, const Sink& sink) {
    const QByteArray utf8 = spokenForm(text).toUtf8();
    if (utf8.isEmpty()) return true;
    const VoiceSettings v = voice.clamped();
    espeak->espeak_SetParameter(espeakRATE, v.rate, 0);
    espeak->espeak_SetParameter(espeakPITCH, v.pitch, 0);
    espeak->espeak_SetParameter(espeakVOLUME, v.volume, 0);
    currentSink = &sink;
    stoppedBySink = false;
    const espeak_ERROR result =
        espeak->espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                             espeakCHARS_UTF8, nullptr, nullptr);
    currentSink = nullptr;
    return result == EE_OK && !stoppedBySink;
}
