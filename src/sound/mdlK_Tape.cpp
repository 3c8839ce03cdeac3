/*
 * Steps through a list of lines loaded from a file, playing the sound that a line's flag selects
 * and then speaking its text. InitSpeech has to run before LoadTapeData, because loading enables
 * the buttons only when an engine was made. TapePos_ counts from 1, and 0 stands for the place
 * before the first line; TapeNext and TapeBack move it and hand it to SpeakTapeLine. On Windows
 * Vista no engine is made and no file is loaded.
 */
#include "sound/mdlK_Tape.h"

#include <QFile>

#include "platform/ApiLib.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "sound/SoundPlayer.h"

mdlK_Tape::mdlK_Tape(TapePorts ports) : p_(std::move(ports)) {}

mdlK_Tape::~mdlK_Tape() = default;

bool mdlK_Tape::onVista() const {
    return (p_.osName ? p_.osName() : ApiLib::GetOsInfo()) == QStringLiteral("Windows Vista");
}

void mdlK_Tape::setGroupEnabled(bool enabled) {
    if (view_.setGroupEnabled) view_.setGroupEnabled(enabled);
}

void mdlK_Tape::InitSpeech() {
    if (!onVista() && p_.createEngine) Speech_ = p_.createEngine();
    SpeechAvailable_ = Speech_ != nullptr;
    if (view_.setGroupCaption)
        view_.setGroupCaption(
            QString::fromUtf8(SpeechAvailable_ ? kAvailableCaption : kUnavailableCaption));
    setGroupEnabled(SpeechAvailable_);
}

void mdlK_Tape::ReleaseSpeech() { Speech_.reset(); }

void mdlK_Tape::LoadTapeData(const QString& folder, const QString& stem) {
    if (onVista()) return;
    try {
        load(folder + stem + QStringLiteral("tp.csv"));
    } catch (const Failure&) {
        setGroupEnabled(false);
    }
}

void mdlK_Tape::load(const QString& path) {
    const QString resolved = FileHelpers::resolve(path);
    if (!FileHelpers::FileExists(resolved)) throw Failure::fileNotFound();
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly)) throw Failure::make(Failure::PathFileAccessError);
    if (file.size() > TapeFile::kMaxBytes) throw Failure::overflow();
    // One byte beyond the limit is asked for, so that a file that grew after the size test is
    // still noticed below.
    const QByteArray bytes = file.read(TapeFile::kMaxBytes + 1);
    file.close();
    if (bytes.size() > TapeFile::kMaxBytes) throw Failure::overflow();

    const QStringList lines = TapeFile::splitLines(TapeFile::decode(bytes));
    TapeCount_ = int32_t(lines.size());
    // A file without lines leaves the list as it was.
    if (TapeCount_ < 1) throw Failure::subscriptOutOfRange();
    TapeList_.assign(size_t(TapeCount_), TapeLine{});

    TapePos_ = 0;
    for (const QString& line : lines) {
        // The position doubles as the loop counter. If readLine throws, it stays at the failing
        // line, and the records before that line remain filled.
        ++TapePos_;
        TapeFile::readLine(line, TapeList_[size_t(TapePos_ - 1)]);
    }
    if (SpeechAvailable_) {
        setGroupEnabled(true);
        if (view_.setButtonsEnabled) view_.setButtonsEnabled(true);
    }
    TapePos_ = 0;
}

// After a file without lines the count is 0 while the list still holds its former records, hence
// the two upper bounds.
int16_t mdlK_Tape::GetStepFlag(int32_t i) const {
    return i >= 1 && i <= TapeCount_ && size_t(i) <= TapeList_.size()
               ? TapeList_[size_t(i - 1)].StepFlag
               : 0;
}

int16_t mdlK_Tape::GetSoundFlag(int32_t i) const {
    return i >= 1 && i <= TapeCount_ && size_t(i) <= TapeList_.size()
               ? TapeList_[size_t(i - 1)].SoundFlag
               : 0;
}

// Flags 1 to 3 index the files directly. Entry 0 is reached only through alwaysFirstSound, and any
// other flag means no sound.
QString mdlK_Tape::flagSound(const TapeSoundOptions& options, int16_t flag) {
    return flag >= 1 && flag <= 3 ? options.files[size_t(flag)] : QString();
}

void mdlK_Tape::TapeNext(const TapeSoundOptions& options) {
    // Past the end the step is taken back in silence: with three lines, position 3 becomes 4, then
    // 3 again, and the last line is not repeated.
    ++TapePos_;
    if (TapePos_ > TapeCount_) {
        TapePos_ = TapeCount_;
        return;
    }
    const QString sound =
        options.alwaysFirstSound ? options.files[0] : flagSound(options, GetSoundFlag(TapePos_));
    if (!sound.isEmpty())
        p_.sound.PlaySoundFile(sound, QStringLiteral("S3"), options.waitForSound, 0);
    SpeakTapeLine(TapePos_);
}

void mdlK_Tape::TapeBack(const TapeSoundOptions& options) {
    --TapePos_;
    if (TapePos_ < 1) {
        TapePos_ = 1;
        return;
    }
    const QString sound = flagSound(options, GetSoundFlag(TapePos_));
    if (!sound.isEmpty())
        p_.sound.PlaySoundFile(sound, QStringLiteral("S2"), options.waitForSound, 0);
    SpeakTapeLine(TapePos_);
}

void mdlK_Tape::SpeakTapeLine(int32_t i) {
    // Without an engine, or for a line that is not there, nothing is said.
    if (!Speech_ || i < 1 || size_t(i) > TapeList_.size()) return;
    Speech_->StopSpeaking();
    Speech_->Speak(TapeList_[size_t(i - 1)].Text);
    // AnnouncementEngine reports Starting only while no line is wanted. Speak has just made one
    // wanted, so with that engine a line given during the start is not cancelled here but waits
    // for the voice.
    if (Speech_->StateValue() == SpeechEngine::Starting) Speech_->StopSpeaking();
}

void mdlK_Tape::StopSpeech() {
    if (Speech_) Speech_->StopSpeaking();
}

void mdlK_Tape::ShowSpeechSettings(QWidget* owner) {
    if (Speech_) Speech_->ShowSettingsDialog(owner, QString::fromUtf8(kSettingsTitle));
}
