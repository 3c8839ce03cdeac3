#include "sound/GstChannel.h"

#include <sys/stat.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <utility>

#include "sound/DecodedSound.h"
#include "sound/GstWorkers.h"
#include "sound/MediaCommandSink.h"
#include "sound/SoundOutput.h"

namespace {

constexpr int kWatchIntervalMs = 50;
// A play whose sound stands still this long (no end either) has stalled: its
// output is given up and the sound is played once more on a new one. A sound
// server shared with other streams can hold a healthy play for a few hundred
// milliseconds, so the bound leaves room for that; a waited play past its
// length and margin is given up at once (see awaitEnd).
constexpr int kStallLimitMs = 1500;
constexpr int kReplaysAfterStall = 1;
constexpr int kWaitMarginMs = 500;       // a waited sound holds at most its length and this
constexpr int kGiveUpAllowanceMs = 150;  // of that margin, kept for giving a stalled play up
// The GUI thread waits at most this long for an output being built again.
constexpr int kStateChangeLimitMs = 300;
// A new file's decoding (a soundfont takes a while), or a channel's first
// output: its stream on the sound server.
constexpr int kLoadLimitMs = 5000;
constexpr int64_t kPlayableFrames = DecodedSound::kRate;  // decoded ahead before a play begins
// Files up to this long stay decoded in memory, the channel's last two.
constexpr int64_t kKeptFrames = 10 * int64_t(DecodedSound::kRate);
constexpr size_t kKeptFiles = 2;

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The device types check the file's own signature, as each plays one kind of file.
bool fitsDeviceType(const QString& path, MediaCommand::DeviceType type) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(14);
    // A tune with a division of zero ticks has no time base: it would play on for
    // ever, and a waited play would never return.
    const bool tune = head.startsWith("MThd");
    if (tune && (head.size() < 14 || (head[12] == 0 && head[13] == 0))) return false;
    if (type == MediaCommand::DeviceType::MpegVideo) return true;  // whatever decodes
    const bool riff = head.size() >= 12 && head.startsWith("RIFF");
    if (type == MediaCommand::DeviceType::WaveAudio) return riff && head.mid(8, 4) == "WAVE";
    return tune || (riff && head.mid(8, 4) == "RMID");
}

}  // namespace

GstChannel::GstChannel(const QString& sinkFactory, QObject* parent)
    : QObject(parent), sinkFactory_(sinkFactory) {
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &GstChannel::checkProgress);
    replayWatch_.setInterval(kWatchIntervalMs);
    connect(&replayWatch_, &QTimer::timeout, this, &GstChannel::checkReplay);
    endDeadline_.setSingleShot(true);
    connect(&endDeadline_, &QTimer::timeout, this, &GstChannel::awaitedEndOverdue);
    connect(this, &GstChannel::finishedOrClosed, this, &GstChannel::checkAwaitedEnd);
}

GstChannel::~GstChannel() {
    discardOutput();
    decoded_.clear();
    sound_.reset();
    replaySound_.reset();
    GstWorkers::awaitAll();
}

bool GstChannel::lookAt(const QString& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return S_ISREG(st.st_mode);
}

GstChannel::FileStamp GstChannel::stampOf(const QString& path, MediaCommand::DeviceType type) {
    FileStamp stamp{QFileInfo(path).absoluteFilePath(), type};
    lookAt(path, stamp);
    return stamp;
}

bool GstChannel::holdsUnchanged(const QString& path) const {
    if (!open_ || path != openedPath_ || !output_ || output_->failed()) return false;
    FileStamp now = file_;
    return lookAt(path, now) && now == file_;
}

std::shared_ptr<DecodedSound> GstChannel::decoded(const FileStamp& file) {
    const auto found = std::find_if(decoded_.begin(), decoded_.end(),
                                    [&](const Decoded& d) { return d.file == file; });
    if (found == decoded_.end()) return nullptr;
    std::rotate(found, found + 1, decoded_.end());  // the newest last
    return decoded_.back().sound;
}

void GstChannel::keepDecoded(const FileStamp& file, const std::shared_ptr<DecodedSound>& sound) {
    std::erase_if(decoded_, [&](const Decoded& d) { return d.file.path == file.path; });
    decoded_.push_back({file, sound});
    if (decoded_.size() > kKeptFiles) decoded_.erase(decoded_.begin());
}

std::shared_ptr<SoundOutput> GstChannel::newOutput() {
    std::shared_ptr<SoundOutput> output = SoundOutput::make(sinkFactory_);
    if (!output) return nullptr;
    output->setEndListener([this](uint64_t generation, int64_t heldNs) {
        QMetaObject::invokeMethod(
            this, [this, generation, heldNs] { endReached(generation, heldNs); },
            Qt::QueuedConnection);
    });
    output->start();
    return output;
}

bool GstChannel::outputReady(int limitMs) {
    if (!output_) {
        output_ = newOutput();
        if (!output_) return false;
        limitMs = kLoadLimitMs;
    }
    if (output_->awaitReady(limitMs)) return true;
    // One still making its stream stays: a later press may find it ready.
    if (output_->failed()) discardOutput();
    return false;
}

void GstChannel::discardOutput() {
    if (!output_) return;
    // After this no end is told any more: the listener is cleared under its lock.
    output_->setEndListener({});
    output_->silence();
    renderedBefore_ += output_->renderedBuffers();
    output_.reset();
}

int GstChannel::open(const QString& path, MediaCommand::DeviceType type) {
    close();
    pendingReplay_ = false;
    replaySound_.reset();
    if (!fitsDeviceType(path, type)) return MediaCannotPlayFile;
    const FileStamp file = stampOf(path, type);
    std::shared_ptr<DecodedSound> sound = decoded(file);
    if (!sound) {
        sound = DecodedSound::start(file.path);
        if (!sound) return MediaNoFramework;
        // "open ... wait": back once the sound is decoded, or enough of it to
        // begin, or the file turned out not to play.
        const DecodedSound::State state = sound->await(kPlayableFrames, kLoadLimitMs);
        if (state == DecodedSound::State::Failed ||
            (state == DecodedSound::State::Decoding && sound->frames() == 0))
            return MediaCannotPlayFile;
        if (state == DecodedSound::State::Complete && sound->frames() <= kKeptFrames)
            keepDecoded(file, sound);
    }
    if (!outputReady(kStateChangeLimitMs)) return MediaCannotPlayFile;
    sound_ = std::move(sound);
    file_ = file;
    openedPath_ = path;
    open_ = true;
    playedSinceOpen_ = false;
    return MediaOk;
}

void GstChannel::close() {
    if (!open_) return;
    open_ = false;
    // Silent at once: nothing more is fed.
    if (output_) output_->silence();
    endedGeneration_ = playGeneration_;
    emit finishedOrClosed();
}

void GstChannel::stop() {
    if (!open_) return;
    if (output_) output_->silence();
    // A stopped sound has ended for whoever waits on it.
    endedGeneration_ = playGeneration_;
    emit finishedOrClosed();
}

int GstChannel::play(std::optional<qint64> fromMs, bool wait, std::function<void()> whenEnded) {
    if (!open_) return MediaAliasNotOpen;
    // Each play that stalls is played once more; that replay is not.
    replaysLeft_ = kReplaysAfterStall;
    const uint64_t generation = start(fromMs);
    if (!wait && !whenEnded) return MediaOk;
    const qint64 duration = durationMs();
    const qint64 lengthMs = duration < 0 ? -1 : duration - fromMs.value_or(0);
    if (wait)
        waitForEnd(generation, lengthMs);
    else
        awaitEnd(generation, lengthMs, std::move(whenEnded));
    return MediaOk;
}

uint64_t GstChannel::start(std::optional<qint64> fromMs) {
    const uint64_t generation = ++playGeneration_;
    playFromMs_ = std::max<qint64>(fromMs.value_or(0), 0);
    playStartNs_ = steadyNowNs();
    playedSinceOpen_ = true;
    // A waited play of this channel further out (a timer may start a sound) is over.
    emit finishedOrClosed();
    if (!output_) {
        giveUpStalledPlay();
        return generation;
    }
    output_->play(generation, sound_, playFromMs_ * DecodedSound::kRate / 1000);
    lastPosition_ = -2;
    progress_.start();
    watch_.start();
    return generation;
}

void GstChannel::endReached(uint64_t generation, int64_t heldNs) {
    if (generation != playGeneration_ || ended() || !sound_) return;
    // Its last sample is at the sink: the end is told once the device has
    // played what it holds, and never before the sound's own length.
    const qint64 lengthMs = std::max<qint64>(sound_->durationMs() - playFromMs_, 0);
    const int64_t now = steadyNowNs();
    const int64_t endNs = std::max<int64_t>(playStartNs_ + lengthMs * 1'000'000, now + heldNs);
    const qint64 leftMs = (endNs - now + 999'999) / 1'000'000;
    if (leftMs <= 0)
        endPlay(generation);
    else
        QTimer::singleShot(int(leftMs), Qt::PreciseTimer, this,
                           [this, generation] { endPlay(generation); });
}

void GstChannel::endPlay(uint64_t generation) {
    if (generation != playGeneration_ || ended()) return;
    endedGeneration_ = generation;
    emit finishedOrClosed();
}

bool GstChannel::stalled() {
    if (!open_ || ended()) return false;
    const qint64 position = positionMs();
    if (position != lastPosition_) {
        lastPosition_ = position;
        progress_.start();
        return false;
    }
    return progress_.elapsed() >= kStallLimitMs;
}

void GstChannel::giveUpStalledPlay() {
    watch_.stop();
    open_ = false;
    endedGeneration_ = playGeneration_;
    const bool again = replaysLeft_ > 0 && sound_;
    discardOutput();
    ++stalls_;
    emit finishedOrClosed();
    if (again) {
        --replaysLeft_;
        replaySound_ = sound_;
        replayAfterStall();
    }
}

void GstChannel::replayAfterStall() {
    // Never left silent: the sound plays once more on a new output, as soon
    // as that is ready, unless another sound is opened on the channel first.
    output_ = newOutput();
    if (!output_) return;
    pendingReplay_ = true;
    replayWatch_.start();
}

void GstChannel::checkReplay() {
    if (!pendingReplay_ || !output_) {
        pendingReplay_ = false;
        replayWatch_.stop();
        return;
    }
    if (output_->failed()) {
        discardOutput();
        pendingReplay_ = false;
        replayWatch_.stop();
        return;
    }
    if (!output_->awaitReady(0)) return;
    pendingReplay_ = false;
    replayWatch_.stop();
    sound_ = std::exchange(replaySound_, nullptr);
    open_ = true;
    ++replays_;
    start(std::nullopt);
}

void GstChannel::checkProgress() {
    if (!open_ || ended()) {
        watch_.stop();
        return;
    }
    if (stalled()) giveUpStalledPlay();
}

void GstChannel::awaitEnd(uint64_t generation, qint64 lengthMs, std::function<void()> done) {
    // One awaited play at a time: a new play has ended the one before already.
    checkAwaitedEnd();
    awaitedGeneration_ = generation;
    whenEnded_ = std::move(done);
    // Never longer than the sound itself and a margin, whatever the sink does;
    // a stall ends it sooner (checkProgress).
    if (lengthMs >= 0)
        endDeadline_.start(int(std::max<qint64>(lengthMs, 0) + kWaitMarginMs - kGiveUpAllowanceMs));
    checkAwaitedEnd();
}

bool GstChannel::awaitedEndReached() const {
    return !open_ || playGeneration_ != awaitedGeneration_ ||
           endedGeneration_ == awaitedGeneration_;
}

void GstChannel::checkAwaitedEnd() {
    if (!whenEnded_ || !awaitedEndReached()) return;
    endDeadline_.stop();
    // Queued: whoever waits may start the next sound, which must not run
    // inside this channel's own handling.
    QMetaObject::invokeMethod(this, std::exchange(whenEnded_, {}), Qt::QueuedConnection);
}

void GstChannel::awaitedEndOverdue() {
    // Still not at its end well past its length: the play has stalled.
    if (whenEnded_ && !awaitedEndReached()) giveUpStalledPlay();
    checkAwaitedEnd();
}

void GstChannel::waitForEnd(uint64_t generation, qint64 lengthMs) {
    QEventLoop loop;
    bool ended = false;
    awaitEnd(generation, lengthMs, [&] {
        ended = true;
        loop.quit();
    });
    while (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool GstChannel::isPlaying() const { return open_ && !ended(); }

qint64 GstChannel::positionMs() const {
    if (!open_) return -1;
    if (!playedSinceOpen_ || !output_) return 0;
    // What the sink has taken, but no further than the time the play has run:
    // a device's sink takes a little ahead.
    const qint64 ranMs = (steadyNowNs() - playStartNs_) / 1'000'000;
    const qint64 takenMs = output_->consumedFrames() * 1000 / DecodedSound::kRate;
    return playFromMs_ + std::min(ranMs, takenMs);
}

qint64 GstChannel::durationMs() const {
    return open_ && sound_ ? qint64(sound_->durationMs()) : -1;
}

int64_t GstChannel::renderedBuffers() const {
    return renderedBefore_ + (output_ ? output_->renderedBuffers() : 0);
}

int64_t GstChannel::firstRenderSincePlayNs() const {
    return output_ ? output_->firstBufferNs() : 0;
}
