/*
 * Speaks text by running open_jtalk once for each clause and reading the wave data from its
 * standard output. synthesise() cuts the line into clauses, keeps a few processes running ahead
 * and takes their results in text order, so the sink gets one continuous stream. create() runs a
 * test word first and keeps its sample rate, which later clauses must match. spokenForm() runs the
 * same program with the sound thrown away and reads its trace instead.
 */
#include "sound/speech/HtsVoice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "sound/speech/ChildProcess.h"
#include "sound/speech/SpeechText.h"

namespace {

// Clauses made at the same time: the first is heard while the others are made.
constexpr int kParallel = 3;
constexpr int kPieceSamples = 2400;
// Open JTalk pads every utterance with silence; between clauses the line's
// own pauses stand instead.
constexpr int kSilence = 96;
// Left on each side of the sound, so that a soft onset or ending below kSilence is not cut off.
constexpr int kKeepMs = 15;
constexpr int kCommaPauseMs = 120;
constexpr int kStopPauseMs = 300;

struct Wave {
    int rate = 0;
    std::vector<int16_t> samples;
};

// The bytes go through uint8_t because char may be signed and would spread its sign bit. 80 BB 00
// 00 gives 48000.
uint32_t le32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}
uint16_t le16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }

// A RIFF file of mono 16-bit samples, as Open JTalk writes it.
bool parseWave(const QByteArray& bytes, Wave& wave) {
    if (bytes.size() < 12 || std::memcmp(bytes.constData(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.constData() + 8, "WAVE", 4) != 0)
        return false;
    qsizetype at = 12;
    int channels = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        const char* chunk = bytes.constData() + at;
        const qsizetype size = qsizetype(le32(chunk + 4));
        const qsizetype body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            channels = le16(chunk + 10);
            wave.rate = int(le32(chunk + 12));
            bits = le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format has to come before the data; if not, channels is still 0 and the file is
            // refused.
            if (channels != 1 || bits != 16 || wave.rate <= 0) return false;
            // The stated size is capped at the bytes that arrived, and an odd last byte is
            // dropped: 5 bytes give 2 samples.
            const qsizetype n = std::min(size, bytes.size() - body) / 2;
            wave.samples.resize(size_t(n));
            std::memcpy(wave.samples.data(), bytes.constData() + body, size_t(n) * 2);
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes with its body at 20 is followed by
        // the next at 26.
        at = body + size + (size & 1);
    }
    return false;
}

void trimSilence(std::vector<int16_t>& s, int rate) {
    const auto loud = [](int16_t v) { return std::abs(int(v)) > kSilence; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    if (first == s.end()) {
        s.clear();
        return;
    }
    // base() of the reverse iterator points one past the last loud sample, which is the end the
    // copied range needs.
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    // At 48000 Hz this is 720 samples; the min() calls below keep both ends inside the vector when
    // there is less room.
    const ptrdiff_t keep = rate * kKeepMs / 1000;
    const auto from = first - std::min<ptrdiff_t>(keep, first - s.begin());
    const auto to = last + std::min<ptrdiff_t>(keep, s.end() - last);
    s = std::vector<int16_t>(from, to);
}

// Looks at the last character only. clauses() also cuts wherever this is above 0, so a mark added
// here changes the cutting as well as the pause.
int pauseAfterMs(const QString& clause) {
    if (clause.isEmpty()) return 0;
    const QChar c = clause.back();
    if (QStringLiteral("。．！？!?…").contains(c)) return kStopPauseMs;
    if (QStringLiteral("、，,;:").contains(c)) return kCommaPauseMs;
    return 0;
}

QStringList baseArguments(const QString& voiceFile) {
    return {QStringLiteral("-x"), HtsVoice::dictionary(), QStringLiteral("-m"), voiceFile};
}

bool startClause(ChildProcess& p, const QString& voiceFile, const QString& clause,
                 const VoiceSettings& voice) {
    QStringList args = baseArguments(voiceFile);
    args << QStringLiteral("-ow") << QStringLiteral("/dev/stdout") << HtsVoice::controls(voice);
    return p.start(HtsVoice::program(), args, clause.toUtf8() + '\n');
}

}  // namespace

QString HtsVoice::program() { return QStandardPaths::findExecutable(QStringLiteral("open_jtalk")); }

QString HtsVoice::dictionary() {
    for (const char* dic : {"/var/lib/mecab/dic/open-jtalk/naist-jdic", "/usr/share/open-jtalk/dic",
                            "/usr/lib/open-jtalk/dic"}) {
        const QString d = QString::fromLatin1(dic);
        if (QFileInfo(QDir(d).filePath(QStringLiteral("sys.dic"))).isFile()) return d;
    }
    return {};
}

HtsVoice::HtsVoice(QString voiceFile, int sampleRate)
    : file_(std::move(voiceFile)), sampleRate_(sampleRate) {}

std::unique_ptr<HtsVoice> HtsVoice::create(const QString& voiceFile, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (program().isEmpty() || dictionary().isEmpty())
        return fail(QStringLiteral("Open JTalk (open_jtalk and its dictionary) is not installed"));
    if (!QFileInfo(voiceFile).isFile())
        return fail(QStringLiteral("the voice file %1 is missing").arg(voiceFile));
    // The test word proves that program, dictionary and voice file work together, and its wave
    // gives the sample rate.
    ChildProcess p;
    if (!startClause(p, voiceFile, QStringLiteral("ア"), VoiceSettings{}))
        return fail(QStringLiteral("open_jtalk could not be started"));
    Wave wave;
    if (!p.finish({}) || !parseWave(p.output(), wave) || wave.samples.empty())
        return fail(QStringLiteral("the voice file %1 cannot be read by Open JTalk: %2")
                        .arg(voiceFile, QString::fromLocal8Bit(p.errors()).trimmed()));
    return std::unique_ptr<HtsVoice>(new HtsVoice(voiceFile, wave.rate));
}

QStringList HtsVoice::controls(const VoiceSettings& voice) {
    const VoiceSettings v = voice.clamped();
    const double speed = double(v.rate) / VoiceSettings::kDefaultRate;
    // 0..99 around the middle: an octave down to an octave up would be too
    // much for a voice; six half-tones either way.
    const double halfTones =
        6.0 * double(v.pitch - VoiceSettings::kDefaultPitch) / VoiceSettings::kDefaultPitch;
    // Volume 100 gives 0 dB and 50 gives -6.02. 0 is raised to 1 (-40 dB), as its logarithm would
    // be minus infinity; synthesise() makes the real silence.
    const double gainDb = 20.0 * std::log10(double(std::max(v.volume, 1)) / 100.0);
    return {QStringLiteral("-r"),  QString::number(speed, 'f', 3),
            QStringLiteral("-fm"), QString::number(halfTones, 'f', 2),
            QStringLiteral("-g"),  QString::number(gainDb, 'f', 2)};
}

QStringList HtsVoice::clauses(const QString& text) {
    QStringList out;
    QString current;
    for (const QChar c : text) {
        if (c == '\n' || c == '\r') {
            if (!current.trimmed().isEmpty()) out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
        // Each mark closes a clause: "え？！" becomes "え？" and "！", and the second is skipped in
        // synthesise() if it yields no wave.
        if (pauseAfterMs(current) > 0) {
            if (!current.trimmed().isEmpty()) out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

QString HtsVoice::spokenForm(const QString& text) {
    ChildProcess p;
    QStringList args = baseArguments(file_);
    args << QStringLiteral("-ow") << QStringLiteral("/dev/null") << QStringLiteral("-ot")
         << QStringLiteral("/dev/stdout");
    const QString line = SpeechText::cutForSpeech(text);
    if (!p.start(program(), args, line.toUtf8() + '\n')) return {};
    p.finish({});
    // The trace's text analysis: one word a line, its pronunciation in the
    // tenth field; marks keep their own form.
    QString out;
    bool inAnalysis = false;
    for (const QByteArray& raw : p.output().split('\n')) {
        const QString l = QString::fromUtf8(raw);
        if (l.startsWith(QLatin1String("[Text analysis result]"))) {
            inAnalysis = true;
            continue;
        }
        if (!inAnalysis) continue;
        if (l.trimmed().isEmpty()) break;
        const QStringList f = l.split(u',');
        // The pronunciation is read from f[9], so shorter lines are passed over.
        if (f.size() < 10) continue;
        if (f[1] == QStringLiteral("記号")) {
            out += f[0];
            continue;
        }
        out += QString(f[9]).remove(u'’');
    }
    return out;
}

bool HtsVoice::synthesise(const QString& text, const VoiceSettings& voice, const Sink& sink) {
    const QStringList parts = clauses(SpeechText::cutForSpeech(text));
    const bool mute = voice.clamped().volume == 0;
    // A null pointer with count 0 only asks whether to go on, so a sink must accept that call
    // without taking it for sound.
    const auto goOn = [&sink] { return sink(nullptr, 0); };
    // Kept in text order. Every early return destroys the processes left here, and their
    // destructors kill and reap them.
    std::deque<std::unique_ptr<ChildProcess>> running;
    qsizetype started = 0;
    const auto startMore = [&] {
        // With five clauses, 0, 1 and 2 start together; clause 3 starts once clause 0 has been
        // handed to the sink.
        while (started < parts.size() && running.size() < size_t(kParallel)) {
            auto p = std::make_unique<ChildProcess>();
            if (!startClause(*p, file_, parts[started], voice)) return false;
            running.push_back(std::move(p));
            ++started;
        }
        return true;
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!startMore()) return false;
        std::unique_ptr<ChildProcess> p = std::move(running.front());
        running.pop_front();
        const bool ended = p->finish(goOn);
        // finish() is false both for a stop and for a failed program. Asking again tells them
        // apart: a stop ends the line, a failure skips the clause.
        if (!goOn()) return false;
        Wave wave;
        // A clause of marks alone has nothing to say: Open JTalk refuses it.
        if (!ended || !parseWave(p->output(), wave)) continue;
        // Trimmed before the pause is added, or the pause would be cut off with the padding.
        trimSilence(wave.samples, wave.rate);
        if (wave.rate != sampleRate_) continue;
        // Muted speech keeps its length, so the line takes as long as an audible one.
        if (mute) std::fill(wave.samples.begin(), wave.samples.end(), int16_t(0));
        // The last clause gets no pause. At 48000 Hz a comma adds 5760 zero samples.
        if (i + 1 < parts.size())
            wave.samples.resize(
                wave.samples.size() + size_t(sampleRate_ * pauseAfterMs(parts[i]) / 1000), 0);
        // 5000 samples go out as 2400, 2400 and 200, and the sink can stop the line at each piece.
        for (size_t at = 0; at < wave.samples.size(); at += kPieceSamples) {
            const int n = int(std::min<size_t>(kPieceSamples, wave.samples.size() - at));
            if (!sink(wave.samples.data() + at, n)) return false;
        }
    }
    return true;
}
