/*
 * Turns lines of text and recordings into audio on a worker thread and plays them on one speech
 * channel. speakWith plays a ready piece straight from the calling thread or leaves a job for run,
 * which takes a job before it prepares anything. wanted_ holds the number of the piece that may be
 * heard, so changing it makes the worker abandon the old piece without a lock. mutex_ covers the
 * waiting job, the upcoming list and the ready and failed pieces, and wake_ announces changes to
 * them in both directions.
 */
#include "sound/speech/AnnouncementEngine.h"

#include <gst/gst.h>

#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/dialogs/VoiceSettingsDialog.h"
#include "sound/AudioOutput.h"
#include "sound/GstFramework.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/RecordingDecoder.h"
#include "sound/speech/SpeechChannel.h"
#include "sound/speech/Synthesiser.h"

namespace {
// The maker keeps this much speech ahead of the player, so that a stop or a
// new line never has minutes of queued sound behind it.
constexpr int kAheadMs = 300;
constexpr auto kPacePause = std::chrono::milliseconds(5);

// Cleared at the very end of the destructor, after the worker is joined, so that a new engine
// cannot overlap the old one's thread.
std::atomic<bool> engineExists{false};
}  // namespace

std::unique_ptr<AnnouncementEngine> AnnouncementEngine::create(const Setup& setup) {
    // Only what the files say: whether a voice can load is the worker's to find.
    std::vector<VoiceCatalog::Voice> voices = VoiceCatalog::list(
        setup.voiceFolders, VoiceCatalog::openJTalkInstalled(), EspeakVoice::installed());
    if (voices.empty()) return nullptr;
    bool expected = false;
    // Tests and claims the flag in one step, so two callers cannot both succeed. It follows the
    // voice check because a return there must leave the flag free.
    if (!engineExists.compare_exchange_strong(expected, true)) return nullptr;
    return std::unique_ptr<AnnouncementEngine>(new AnnouncementEngine(setup, std::move(voices)));
}

AnnouncementEngine::AnnouncementEngine(const Setup& setup, std::vector<VoiceCatalog::Voice> voices)
    : setup_(setup),
      voices_(std::move(voices)),
      voice_(VoiceSettings::load(setup.settingsPath)),
      runDialog_([](QDialog& d) { return d.exec(); }),
      readyVoice_(voice_) {
    // The timer is bound to this object, so nothing is started if the engine is destroyed before
    // the event loop runs.
    if (setup.start == Start::WithEventLoop) QTimer::singleShot(0, this, [this] { start(); });
}

void AnnouncementEngine::start() {
    // A thread stays joinable after run has returned, so a failed start is not tried again.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
}

AnnouncementEngine::~AnnouncementEngine() {
    // Clearing wanted_ makes a piece being played give up at its next block, and the new
    // generation does the same for one being prepared. Without both, the join below could last as
    // long as the whole synthesis.
    wanted_ = 0;
    if (startup_.load() == Startup::Ready) channel_->stop();
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker between testing its condition and falling asleep
        // cannot miss the wake.
        quit_ = true;
        ++generation_;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    engineExists = false;
}

void AnnouncementEngine::Speak(const QString& text) { speakWith({text, {}}, voice_); }

void AnnouncementEngine::PlayRecording(const QString& file) { speakWith({{}, file}, voice_); }

void AnnouncementEngine::speakWith(const SpeechPiece& piece, const VoiceSettings& voice) {
    start();
    StopSpeaking();
    // Before the start the line waits as the worker's job; after a failed one
    // nothing is said.
    const Startup startup = startup_.load();
    if (startup == Startup::Failed) return;
    // Counting starts at 1, since 0 in wanted_ means that nothing is wanted.
    const uint64_t id = ++lastId_;
    // Must be set before the job is handed over: playNow discards a job whose number is not the
    // wanted one.
    wanted_ = id;
    // The shared pointer keeps the samples alive after the lock is released, even if trimReady
    // drops the entry meanwhile.
    std::shared_ptr<const Audio> audio;
    {
        std::lock_guard lock(mutex_);
        // Ready audio belongs to readyVoice_. A sample spoken with other settings from the dialog
        // therefore goes through the worker.
        if (startup == Startup::Ready && voice == readyVoice_) {
            const auto it = ready_.find(keyOf(piece));
            if (it != ready_.end()) audio = it->second;
        }
        if (!audio) {
            job_ = Job{id, piece, voice};
            // Mirrors job_ as an atomic, so that prepareNext can test it at every block without
            // taking the mutex.
            jobWaiting_ = true;
        }
    }
    if (!audio) {
        wake_.notify_all();
        return;
    }
    // Ready: all of it goes to the player at once, from here.
    if (channel_->begin(id, audio->rate))
        channel_->push(id, audio->samples.data(), int(audio->samples.size()));
    channel_->end(id);
}

void AnnouncementEngine::StopSpeaking() {
    wanted_ = 0;
    if (startup_.load() == Startup::Ready) channel_->stop();
}

int32_t AnnouncementEngine::StateValue() const {
    switch (startup_.load()) {
        case Startup::Starting:
            // A line given before the voice is loaded already counts as speaking; Starting means
            // that none is waiting.
            return wanted_.load() != 0 ? Speaking : Starting;
        case Startup::Failed:
            return Idle;
        case Startup::Ready:
            break;
    }
    return wanted_.load() != 0 ? Speaking : Idle;
}

void AnnouncementEngine::whenStarted(std::function<void(bool canSpeak)> report) {
    if (startReported_)
        report(startup_.load() == Startup::Ready);
    else
        startReports_.push_back(std::move(report));
}

void AnnouncementEngine::reportStart(bool started) {
    startReported_ = true;
    // The list is moved out before the walk, so a callback may call whenStarted again;
    // startReported_ is already set and that call is answered at once.
    for (const auto& report : std::exchange(startReports_, {})) report(started);
}

void AnnouncementEngine::onFinished(uint64_t id) {
    if (id == 0) return;
    uint64_t expected = id;
    // The end of an older piece may arrive after a new line was given. With piece 4 finished and 5
    // wanted, nothing changes and no signal is sent.
    if (wanted_.compare_exchange_strong(expected, 0)) emit spoken();
}

void AnnouncementEngine::setVoice(const VoiceSettings& v) {
    const VoiceSettings clamped = v.clamped();
    if (clamped == voice_) return;
    voice_ = clamped;
    {
        std::lock_guard lock(mutex_);
        readyVoice_ = clamped;
        ready_.clear();
        // Failures are forgotten too, since a line that one voice could not make may succeed with
        // another.
        failed_.clear();
        ++generation_;
    }
    wake_.notify_all();
}

QString AnnouncementEngine::activeVoice() const {
    std::lock_guard lock(mutex_);
    return activeVoice_;
}

QString AnnouncementEngine::message() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void AnnouncementEngine::ShowSettingsDialog(QWidget* owner, const QString& title) {
    std::vector<VoiceSettingsDialog::Choice> choices;
    for (const VoiceCatalog::Voice& v : voices_) choices.push_back({v.name, v.caption});
    VoiceSettings initial = voice_;
    // Shows the voice that choose settles on for the saved name. voice_ itself changes only after
    // the dialog is accepted.
    initial.name = VoiceCatalog::choose(voices_, voice_.name).name;
    VoiceSettingsDialog dialog(owner, title, initial, choices, [this](const VoiceSettings& v) {
        speakWith({VoiceSettingsDialog::sampleText(), {}}, v);
    });
    dialog.setMessage(message());
    const int result = runDialog_(dialog);
    StopSpeaking();
    if (result != QDialog::Accepted) return;
    setVoice(dialog.settings());
    // The new voice is already in use by now; a failed write is signalled but does not undo it.
    if (!voice_.save(setup_.settingsPath)) emit voiceNotSaved(setup_.settingsPath);
}

void AnnouncementEngine::Prepare(const std::vector<SpeechPiece>& nearestFirst) {
    start();
    {
        std::lock_guard lock(mutex_);
        upcoming_ = nearestFirst;
        trimReady();
    }
    wake_.notify_all();
}

// With a bound of 100 and ready pieces of 60, 50 and 40 bytes, the first two stay, 110 in all, and
// the third goes. A line listed twice is counted once, and ready pieces no longer listed are
// dropped.
void AnnouncementEngine::trimReady() {
    // The nearest lines are kept while the bound is not reached; the line
    // that reaches it is kept too, so that it is not made over and over.
    Ready kept;
    qint64 bytes = 0;
    for (const SpeechPiece& p : upcoming_) {
        if (bytes >= setup_.readyBytes) break;
        const auto it = ready_.find(keyOf(p));
        if (it == ready_.end() || kept.count(it->first)) continue;
        bytes += it->second->bytes();
        kept.insert(*it);
    }
    ready_.swap(kept);
}

// Stops at the same bound as trimReady; otherwise the worker would make lines only to see them
// dropped. Failed lines are passed over, or it would try them without end.
bool AnnouncementEngine::hasWork() const {
    qint64 bytes = 0;
    for (const SpeechPiece& p : upcoming_) {
        if (bytes >= setup_.readyBytes) return false;
        const auto it = ready_.find(keyOf(p));
        if (it != ready_.end()) {
            bytes += it->second->bytes();
            continue;
        }
        if (!failed_.count(keyOf(p))) return true;
    }
    return false;
}

bool AnnouncementEngine::waitUntilStarted() {
    start();
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return startup_.load() != Startup::Starting; });
    return startup_.load() == Startup::Ready;
}

bool AnnouncementEngine::waitUntilPrepared(int ms) {
    start();
    std::unique_lock lock(mutex_);
    // The result is also true after a failed start, as nothing more will be made; false means that
    // the time ran out.
    return wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return startup_.load() == Startup::Failed ||
               (startup_.load() == Startup::Ready && !hasWork());
    });
}

bool AnnouncementEngine::isReady(const SpeechPiece& piece) const {
    std::lock_guard lock(mutex_);
    return ready_.count(keyOf(piece)) > 0;
}

qint64 AnnouncementEngine::readyBytes() const {
    std::lock_guard lock(mutex_);
    qint64 bytes = 0;
    for (const auto& [key, audio] : ready_) bytes += audio->bytes();
    return bytes;
}

Synthesiser* AnnouncementEngine::synthesiserFor(const QString& name) {
    if (current_.synthesiser && currentFor_ == name) return current_.synthesiser.get();
    // One at a time: espeak-ng exists once per process.
    current_.synthesiser.reset();
    // The reset above has to come first, because open would otherwise build the new synthesiser
    // while the old one still exists.
    current_ = VoiceCatalog::open(voices_, name);
    currentFor_ = name;
    if (!current_.message.isEmpty()) qWarning("386: %s", qPrintable(current_.message));
    std::lock_guard lock(mutex_);
    // Trying another voice in the dialog leaves the reported voice and message alone, unless none
    // has been recorded yet.
    if (name == voice_.name || activeVoice_.isEmpty()) {
        activeVoice_ = current_.voice.name;
        message_ = current_.message;
    }
    return current_.synthesiser.get();
}

int AnnouncementEngine::rateOf(const SpeechPiece& piece, const VoiceSettings& voice) {
    if (!piece.recording.isEmpty()) return RecordingDecoder::kSampleRate;
    Synthesiser* s = synthesiserFor(voice.name);
    return s ? s->sampleRate() : 0;
}

bool AnnouncementEngine::make(const SpeechPiece& piece, const VoiceSettings& voice,
                              const std::function<bool(const int16_t*, int)>& sink) {
    if (!piece.recording.isEmpty()) return RecordingDecoder::decode(piece.recording, sink);
    Synthesiser* s = synthesiserFor(voice.name);
    return s && s->synthesise(piece.text, voice, sink);
}

bool AnnouncementEngine::startUp() {
    // The framework is set up once for the process, its registry trimmed, before
    // anything of it is made here while the GUI thread may be opening sounds.
    if (!GstFramework::start()) return false;
    const QString sink =
        setup_.output == Output::Device ? AudioOutput::deviceSinkFactory() : QString();
    auto channel = std::make_unique<SpeechChannel>(sink);
    if (!channel->isUsable()) return false;
    // The channel belongs to the GUI thread, as the engine does.
    channel->moveToThread(thread());
    connect(channel.get(), &SpeechChannel::finished, this, [this](quint64 id) { onFinished(id); });
    channel->setReport(setup_.report);
    // Handed over only when usable, moved and connected. The GUI thread does not touch it until
    // run stores Ready.
    channel_ = std::move(channel);
    QString name;
    {
        std::lock_guard lock(mutex_);
        // The name comes from readyVoice_, the copy of the chosen settings that setVoice writes
        // under this mutex.
        name = readyVoice_.name;
    }
    return synthesiserFor(name) != nullptr;
}

void AnnouncementEngine::run() {
    const bool started = startUp();
    {
        std::lock_guard lock(mutex_);
        // Stored under the mutex so that waitUntilStarted cannot miss the wake. Storing Ready also
        // makes channel_ visible to the GUI thread.
        startup_ = started ? Startup::Ready : Startup::Failed;
    }
    wake_.notify_all();
    QMetaObject::invokeMethod(
        this, [this, started] { reportStart(started); }, Qt::QueuedConnection);
    if (!started) return;

    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping, so work given during the start or the last
            // piece is found at once. Quitting outranks a waiting job.
            wake_.wait(lock, [this] { return quit_ || job_.has_value() || hasWork(); });
            if (quit_) return;
            if (job_) {
                job = std::move(job_);
                job_.reset();
                jobWaiting_ = false;
            }
        }
        if (job)
            playNow(*job);
        else
            prepareNext();
        wake_.notify_all();
    }
}

void AnnouncementEngine::playNow(const Job& job) {
    const uint64_t id = job.id;
    if (wanted_.load() != id) return;
    const int rate = rateOf(job.piece, job.voice);
    if (rate <= 0 || !channel_->begin(id, rate)) {
        channel_->end(id);
        return;
    }
    const bool complete = make(job.piece, job.voice, [this, id](const int16_t* samples, int count) {
        // While more than 300 ms is queued, the worker looks every 5 ms or so whether the piece is
        // still wanted, so a stop is noticed within about one pause.
        while (channel_->queuedMs() > kAheadMs) {
            if (wanted_.load() != id) return false;
            std::this_thread::sleep_for(kPacePause);
        }
        if (wanted_.load() != id) return false;
        return count <= 0 || channel_->push(id, samples, count);
    });
    // An incomplete piece that is still wanted has failed rather than been stopped, and it is
    // ended too. One that was replaced is left to its successor.
    if (complete || wanted_.load() == id) channel_->end(id);
}

void AnnouncementEngine::prepareNext() {
    SpeechPiece piece;
    VoiceSettings voice;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // Takes the first line that is neither ready nor failed, which is the nearest. The bound
        // is not tested here, as run comes here only when hasWork has allowed it.
        const auto next = std::find_if(upcoming_.begin(), upcoming_.end(), [this](const auto& p) {
            return !ready_.count(keyOf(p)) && !failed_.count(keyOf(p));
        });
        if (next == upcoming_.end()) return;
        piece = *next;
        voice = readyVoice_;
        // Read under the same lock as the voice, so that a later change of voice shows up as a
        // different number.
        generation = generation_.load();
    }
    auto audio = std::make_shared<Audio>();
    audio->rate = rateOf(piece, voice);
    bool interrupted = false;
    const bool made = audio->rate > 0 && make(piece, voice, [&](const int16_t* samples, int count) {
                          // A line wanted now, or another voice, comes first.
                          if (jobWaiting_.load() || generation_.load() != generation) {
                              interrupted = true;
                              return false;
                          }
                          if (count > 0)
                              audio->samples.insert(audio->samples.end(), samples, samples + count);
                          return true;
                      });
    std::lock_guard lock(mutex_);
    // An interrupted piece is not marked as failed, so it is tried again later. Audio made for a
    // former voice is thrown away.
    if (interrupted || generation_.load() != generation) return;
    if (made)
        ready_[keyOf(piece)] = std::move(audio);
    else
        failed_[keyOf(piece)] = true;
    // The new piece may have passed the bound, or Prepare may have taken it off the list while it
    // was being made.
    trimReady();
}
