#include "sound/Announcements.h"

#include <QFile>
#include <QFileInfo>

#include "core/OperationState.h"
#include "core/SoundPlayer.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "sound/speech/Readings.h"
#include "sound/speech/RecordingDecoder.h"
#include "sound/speech/SpeechText.h"

namespace {

// The file a line names when it is a recording in the broadcast data folder:
// a plain file name with a sound file's extension, found there.
QString recordingOf(const QString& folder, const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        !RecordingDecoder::isRecordingName(name))
        return {};
    const QString path = FileHelpers::resolve(FileHelpers::join(folder, name));
    return FileHelpers::exists(path) ? QFileInfo(path).absoluteFilePath() : QString();
}

// The whole file, read in proportion to its size; larger than the cap throws.
QByteArray readCapped(QFile& file, qint64 cap) {
    if (file.size() > cap) throw Failure::overflow();
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    // A device or a pipe says nothing of its size: read until the end or the cap.
    for (;;) {
        const QByteArray block = file.read(std::min<qint64>(1 << 20, cap + 1 - bytes.size()));
        if (block.isEmpty()) break;
        bytes += block;
        if (bytes.size() > cap) throw Failure::overflow();
    }
    return bytes;
}

}  // namespace

Announcements::Announcements(TapePorts ports) : p_(std::move(ports)) {}

Announcements::~Announcements() = default;

void Announcements::reportTo(OperationState* state) { state_ = state; }

void Announcements::report(bool groupEnabled, bool buttonsEnabled) {
    if (!state_) return;
    state_->setAnnouncementsEnabled(groupEnabled);
    state_->setAnnounceButtonsEnabled(buttonsEnabled);
}

void Announcements::reportReady() {
    if (state_) state_->setReadyToAnnounce(readyToAnnounce());
}

void Announcements::startSpeech() {
    if (p_.createEngine) engine_ = p_.createEngine();
    // The engine's making is a cheap check; its voice loads later and may
    // still fail, and then the frame says so.
    showAvailability(engine_ != nullptr);
    if (engine_)
        engine_->whenStarted([this](bool canSpeak) {
            if (!canSpeak) showAvailability(false);
        });
}

void Announcements::showAvailability(bool available) {
    speechAvailable_ = available;
    if (state_) {
        state_->setSpeechAvailable(available);
        state_->setAnnouncementsEnabled(available);
        if (!available) state_->setAnnounceButtonsEnabled(false);
    }
    reportReady();
}

void Announcements::releaseSpeech() { engine_.reset(); }

void Announcements::loadRoute(const QString& folder, const QString& stem) {
    loadedForRoute_ = false;
    try {
        load(FileHelpers::join(folder, stem + QStringLiteral("tp.csv")));
        loadedForRoute_ = true;
    } catch (const Failure&) {
        report(false, false);
    }
    reportReady();
    // What each line says (of the list as the load left it), with the readings
    // of the folder and of the user, made ready from the first line on.
    const Readings readings = Readings::forFolder(
        folder, p_.userReadings.isEmpty() ? Readings::userTable() : p_.userReadings);
    pieces_.clear();
    for (const TapeFile::Line& line : lines_) {
        const QString recording = recordingOf(folder, line.text);
        pieces_.push_back(recording.isEmpty()
                              ? SpeechPiece{readings.apply(SpeechText::cutForSpeech(line.text)), {}}
                              : SpeechPiece{{}, recording});
    }
    prepareAround(1);
}

SpeechPiece Announcements::pieceOf(int32_t i) const {
    return i >= 1 && size_t(i) <= pieces_.size() ? pieces_[size_t(i - 1)] : SpeechPiece{};
}

void Announcements::prepareAround(int32_t position) {
    if (!engine_ || pieces_.empty()) return;
    std::vector<SpeechPiece> order;
    const int32_t n = int32_t(pieces_.size());
    const int32_t at = std::clamp(position, 1, n);
    // The next lines forward first, each line back after the one ahead of it.
    for (int32_t d = 0; d < n; ++d) {
        if (at + d <= n) order.push_back(pieces_[size_t(at + d - 1)]);
        if (d > 0 && at - d >= 1) order.push_back(pieces_[size_t(at - d - 1)]);
    }
    engine_->Prepare(order);
}

void Announcements::load(const QString& path) {
    const QString resolved = FileHelpers::resolve(path);
    if (!FileHelpers::exists(resolved)) throw Failure::fileNotFound();
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly)) throw Failure::make(Failure::PathFileAccessError);
    const QByteArray bytes = readCapped(file, TapeFile::kMaxBytes);
    file.close();

    const QStringList lines = TapeFile::splitLines(TapeFile::decode(bytes));
    lineCount_ = int32_t(lines.size());
    // A file without lines leaves the list as it was.
    if (lineCount_ < 1) throw Failure::subscriptOutOfRange();
    lines_.assign(size_t(lineCount_), TapeFile::Line{});

    position_ = 0;
    for (const QString& line : lines) {
        ++position_;
        TapeFile::readLine(line, lines_[size_t(position_ - 1)]);
    }
    if (speechAvailable_) report(true, true);
    position_ = 0;
}

int16_t Announcements::stepFlag(int32_t i) const {
    return i >= 1 && i <= lineCount_ && size_t(i) <= lines_.size() ? lines_[size_t(i - 1)].stepFlag
                                                                   : 0;
}

int16_t Announcements::soundFlag(int32_t i) const {
    return i >= 1 && i <= lineCount_ && size_t(i) <= lines_.size() ? lines_[size_t(i - 1)].soundFlag
                                                                   : 0;
}

bool Announcements::nextLine(const TapeSoundOptions& options) {
    if (!loadedForRoute_) return false;
    ++position_;
    if (position_ > lineCount_) {
        position_ = lineCount_;
        return stepFlag(position_) == 1;
    }
    const QString sound = soundForward(options, soundFlag(position_));
    if (!sound.isEmpty())
        p_.sound.play(SoundChannel::Announcement, sound, waitIf(options.waitForSound));
    speakLine(position_);
    return stepFlag(position_) == 1;
}

bool Announcements::previousLine(const TapeSoundOptions& options) {
    if (!loadedForRoute_) return false;
    --position_;
    if (position_ < 1) {
        position_ = 1;
        return stepFlag(position_) == 1;
    }
    const QString sound = soundForFlag(options, soundFlag(position_));
    if (!sound.isEmpty())
        p_.sound.play(SoundChannel::Stepping, sound, waitIf(options.waitForSound));
    speakLine(position_);
    return stepFlag(position_) == 1;
}

void Announcements::speakLine(int32_t i) {
    // Without an engine, or for a line that is not there, nothing is said.
    if (!engine_ || i < 1 || size_t(i) > lines_.size()) return;
    engine_->StopSpeaking();
    const SpeechPiece piece = size_t(i) <= pieces_.size()
                                  ? pieces_[size_t(i - 1)]
                                  : SpeechPiece{lines_[size_t(i - 1)].text, {}};
    if (piece.recording.isEmpty())
        engine_->Speak(piece.text);
    else
        engine_->PlayRecording(piece.recording);
    if (engine_->StateValue() == SpeechEngine::Starting) engine_->StopSpeaking();
    prepareAround(i + 1);
}

void Announcements::moveTo(int32_t i) {
    if (lineCount_ > 0) position_ = std::clamp(i, 1, lineCount_);
}

void Announcements::stopSpeaking() {
    if (engine_) engine_->StopSpeaking();
}

void Announcements::showVoiceSettings(QWidget* owner) {
    if (engine_) engine_->ShowSettingsDialog(owner, QString::fromUtf8(kSettingsTitle));
}
