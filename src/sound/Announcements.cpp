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
    return FileHelpers::FileExists(path) ? QFileInfo(path).absoluteFilePath() : QString();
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

void Announcements::InitSpeech() {
    if (p_.createEngine) Speech_ = p_.createEngine();
    // The engine's making is a cheap check; its voice loads later and may
    // still fail, and then the frame says so.
    showAvailability(Speech_ != nullptr);
    if (Speech_)
        Speech_->whenStarted([this](bool canSpeak) {
            if (!canSpeak) showAvailability(false);
        });
}

void Announcements::showAvailability(bool available) {
    SpeechAvailable_ = available;
    if (state_) {
        state_->setSpeechAvailable(available);
        state_->setAnnouncementsEnabled(available);
        if (!available) state_->setAnnounceButtonsEnabled(false);
    }
    reportReady();
}

void Announcements::ReleaseSpeech() { Speech_.reset(); }

void Announcements::LoadTapeData(const QString& folder, const QString& stem) {
    loadedForRoute_ = false;
    try {
        load(folder + stem + QStringLiteral("tp.csv"));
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
    for (const TapeLine& line : TapeList_) {
        const QString recording = recordingOf(folder, line.Text);
        pieces_.push_back(recording.isEmpty()
                              ? SpeechPiece{readings.apply(SpeechText::cutForSpeech(line.Text)), {}}
                              : SpeechPiece{{}, recording});
    }
    prepareAround(1);
}

SpeechPiece Announcements::pieceOf(int32_t i) const {
    return i >= 1 && size_t(i) <= pieces_.size() ? pieces_[size_t(i - 1)] : SpeechPiece{};
}

void Announcements::prepareAround(int32_t position) {
    if (!Speech_ || pieces_.empty()) return;
    std::vector<SpeechPiece> order;
    const int32_t n = int32_t(pieces_.size());
    const int32_t at = std::clamp(position, 1, n);
    // The next lines forward first, each line back after the one ahead of it.
    for (int32_t d = 0; d < n; ++d) {
        if (at + d <= n) order.push_back(pieces_[size_t(at + d - 1)]);
        if (d > 0 && at - d >= 1) order.push_back(pieces_[size_t(at - d - 1)]);
    }
    Speech_->Prepare(order);
}

void Announcements::load(const QString& path) {
    const QString resolved = FileHelpers::resolve(path);
    if (!FileHelpers::FileExists(resolved)) throw Failure::fileNotFound();
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly)) throw Failure::make(Failure::PathFileAccessError);
    const QByteArray bytes = readCapped(file, TapeFile::kMaxBytes);
    file.close();

    const QStringList lines = TapeFile::splitLines(TapeFile::decode(bytes));
    TapeCount_ = int32_t(lines.size());
    // A file without lines leaves the list as it was.
    if (TapeCount_ < 1) throw Failure::subscriptOutOfRange();
    TapeList_.assign(size_t(TapeCount_), TapeLine{});

    TapePos_ = 0;
    for (const QString& line : lines) {
        ++TapePos_;
        TapeFile::readLine(line, TapeList_[size_t(TapePos_ - 1)]);
    }
    if (SpeechAvailable_) report(true, true);
    TapePos_ = 0;
}

int16_t Announcements::GetStepFlag(int32_t i) const {
    return i >= 1 && i <= TapeCount_ && size_t(i) <= TapeList_.size()
               ? TapeList_[size_t(i - 1)].StepFlag
               : 0;
}

int16_t Announcements::GetSoundFlag(int32_t i) const {
    return i >= 1 && i <= TapeCount_ && size_t(i) <= TapeList_.size()
               ? TapeList_[size_t(i - 1)].SoundFlag
               : 0;
}

bool Announcements::TapeNext(const TapeSoundOptions& options) {
    if (!loadedForRoute_) return false;
    ++TapePos_;
    if (TapePos_ > TapeCount_) {
        TapePos_ = TapeCount_;
        return GetStepFlag(TapePos_) == 1;
    }
    const QString sound = soundForward(options, GetSoundFlag(TapePos_));
    if (!sound.isEmpty())
        p_.sound.play(SoundChannel::Announcement, sound, waitIf(options.waitForSound));
    SpeakTapeLine(TapePos_);
    return GetStepFlag(TapePos_) == 1;
}

bool Announcements::TapeBack(const TapeSoundOptions& options) {
    if (!loadedForRoute_) return false;
    --TapePos_;
    if (TapePos_ < 1) {
        TapePos_ = 1;
        return GetStepFlag(TapePos_) == 1;
    }
    const QString sound = soundForFlag(options, GetSoundFlag(TapePos_));
    if (!sound.isEmpty())
        p_.sound.play(SoundChannel::Stepping, sound, waitIf(options.waitForSound));
    SpeakTapeLine(TapePos_);
    return GetStepFlag(TapePos_) == 1;
}

void Announcements::SpeakTapeLine(int32_t i) {
    // Without an engine, or for a line that is not there, nothing is said.
    if (!Speech_ || i < 1 || size_t(i) > TapeList_.size()) return;
    Speech_->StopSpeaking();
    const SpeechPiece piece = size_t(i) <= pieces_.size()
                                  ? pieces_[size_t(i - 1)]
                                  : SpeechPiece{TapeList_[size_t(i - 1)].Text, {}};
    if (piece.recording.isEmpty())
        Speech_->Speak(piece.text);
    else
        Speech_->PlayRecording(piece.recording);
    if (Speech_->StateValue() == SpeechEngine::Starting) Speech_->StopSpeaking();
    prepareAround(i + 1);
}

void Announcements::moveTo(int32_t i) {
    if (TapeCount_ > 0) TapePos_ = std::clamp(i, 1, TapeCount_);
}

void Announcements::StopSpeech() {
    if (Speech_) Speech_->StopSpeaking();
}

void Announcements::ShowSpeechSettings(QWidget* owner) {
    if (Speech_) Speech_->ShowSettingsDialog(owner, QString::fromUtf8(kSettingsTitle));
}
