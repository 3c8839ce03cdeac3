/*
 * Renders a ride into a video file without a screen or a sound device, in virtual time that jumps
 * from one due frame or timer to the next. RenderTime::runUntil() drives it: timers run the ride,
 * and frames call RideRenderer::onFrame(), which scrolls the strip and hands a picture to the
 * recorder. RenderedSound and RenderedSpeech last for their length of virtual time, and their
 * plays reach the recorder through the SpeechGate. RideRenderer builds a Program from these parts,
 * and run() moves time on until the ride finishes, fails to start or a signal comes.
 */
#include "app/RideRender.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "app/BoardRecording.h"
#include "app/InstallLayout.h"
#include "app/Program.h"
#include "app/RideLink.h"
#include "core/RouteTable.h"
#include "platform/widgets/QtTranslations.h"
#include "platform/widgets/RealServices.h"
#include "record/Recorder.h"
#include "sound/PlayReport.h"
#include "sound/SoundChannels.h"
#include "sound/speech/AnnouncementEngine.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"
#include "widgets/strip/ManualScrollClock.h"

namespace {

std::atomic<bool> interrupted{false};

// A signal handler may do little more than set such a flag. The loops in runUntil() and run() look
// at it, so an interrupted recording is still closed in the ordinary way.
void onInterrupt(int) { interrupted.store(true); }

constexpr int64_t kMs = 1'000'000;

// The sounds of a rendered ride: nothing is heard, each play goes into the
// recording at the virtual time and plays for its length of that time.
class RenderedSound : public SoundPlayer {
  public:
    RenderedSound(PlayListener& listener, RenderTime& time) : listener_(listener), time_(time) {}

    // A missing file leaves the channel as it was, whereas a file of an unknown kind, or one that
    // cannot be decoded, still ends what the channel was playing.
    void play(SoundChannel channel, const QString& fileName, Wait wait, int pauseMs) override {
        if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return;
        close(channel);
        if (!SoundChannels::deviceTypeOf(fileName)) return;
        // get() waits for the decoding in real time; virtual time stands still meanwhile.
        const std::shared_ptr<const Pcm> pcm = decoder_.sound(fileName).get();
        if (!pcm) return;
        listener_.soundStarted(channel, fileName);
        // The length follows from the frame count: one and a half times kRate frames make 1500 ms,
        // and the channel counts as playing until 1,500,000,000 ns from now.
        const int lengthMs = int(pcm->frames() * 1000 / SoundMix::kRate);
        endsAt_[size_t(channel)] = time_.nowNs() + lengthMs * kMs;
        // Waiting moves virtual time on, so frames are rendered and timers run inside this call. A
        // negative pause counts as none.
        if (wait == Wait::Yes) time_.waitMs(lengthMs + std::max(pauseMs, 0));
    }
    void closeAllChannels() override {
        for (const SoundChannel c : {SoundChannel::Keys, SoundChannel::Stepping,
                                     SoundChannel::Announcement, SoundChannel::Spare})
            close(c);
    }
    bool isPlaying(SoundChannel channel) const override {
        return time_.nowNs() < endsAt_[size_t(channel)];
    }

  private:
    void close(SoundChannel channel) {
        listener_.channelClosed(channel);
        endsAt_[size_t(channel)] = 0;
    }
    PlayListener& listener_;
    RenderTime& time_;
    SoundDecoder decoder_;
    // Indexed by the channel's own number, so it needs a place for the highest SoundChannel value.
    std::array<int64_t, 5> endsAt_{};
};

void printProgress(int64_t done, int64_t total, bool terminal) {
    static int lastTenth = -1;
    // The total is raised to at least done and 1, which keeps the bar within its width and avoids
    // a division by zero. With 50 of 200 frames done, 10 of the 40 places are filled.
    total = std::max<int64_t>({total, done, 1});
    if (terminal) {
        constexpr int kWidth = 40;
        const int filled = int(done * kWidth / total);
        std::fprintf(stderr, "\r[%s%s] %lld/%lld", std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(kWidth - filled), '.').c_str(), (long long)done,
                     (long long)total);
        std::fflush(stderr);
    } else if (int(done * 10 / total) != lastTenth) {
        // Without a terminal a line is printed when the tenth changes, which keeps a log short;
        // the starting value of -1 lets the first call print.
        lastTenth = int(done * 10 / total);
        std::fprintf(stderr, "%lld/%lld frames\n", (long long)done, (long long)total);
    }
}

}  // namespace

// A message box cannot be answered without a screen: its text goes to the
// standard error, and a question is taken as Yes.
class PrintedMessages : public MessageBoxes {
  public:
    // The Yes also answers the question in Program::start() about a settings file in use, so a
    // render beside a running program goes on read-only.
    Result show(QWidget*, const QString& text, const QString&, Buttons buttons, Icon) override {
        std::fprintf(stderr, "386: %s\n", text.toLocal8Bit().constData());
        return buttons == Buttons::YesNo ? Result::Yes : Result::Ok;
    }
};

// Passes the plays on to the recording, and counts the samples of the speech
// piece being made, so that a line's length in virtual time is known.
class SpeechGate : public PlayListener {
  public:
    explicit SpeechGate(PlayListener& next) : next_(next) {}
    void soundStarted(SoundChannel c, const QString& f) override { next_.soundStarted(c, f); }
    void channelClosed(SoundChannel c) override { next_.channelClosed(c); }
    void speechBegun(int rate) override {
        // The recording is told before the lock is taken, so that it is not called with mutex_
        // held.
        next_.speechBegun(rate);
        std::lock_guard lock(mutex_);
        rate_ = rate;
        samples_ = 0;
        began_ = true;
        ended_ = false;
    }
    void speechSamples(const int16_t* s, int n) override {
        next_.speechSamples(s, n);
        std::lock_guard lock(mutex_);
        samples_ += n;
    }
    void speechEnded() override { end(); }
    void speechStopped() override {
        next_.speechStopped();
        end();
    }
    // Before a line is asked for.
    void expectPiece() {
        // Clears the previous line's end; otherwise pieceNs() would return that line's length at
        // once.
        std::lock_guard lock(mutex_);
        began_ = ended_ = false;
    }
    // The line's length once all its samples are made; none when nothing
    // began while `speaking` held, or after a bound (a stuck voice).
    std::optional<int64_t> pieceNs(const std::function<bool()>& speaking) {
        // The bound of 30 s is real time, as virtual time stands still while the line is made.
        QElapsedTimer bound;
        bound.start();
        std::unique_lock lock(mutex_);
        while (bound.elapsed() < 30000) {
            // 24,000 samples at a rate of 16,000 give 1,500,000,000 ns.
            if (ended_ && rate_ > 0) return samples_ * 1'000'000'000 / rate_;
            if (!began_) {
                // The lock is let go while the engine is asked, since the engine may be calling
                // speechBegun() at that moment and need it. began_ is then tested again, as the
                // piece can have begun in between.
                lock.unlock();
                const bool going = speaking();
                lock.lock();
                if (!going && !began_) return std::nullopt;
            }
            // Only an end wakes this wait. A beginning, or an engine falling idle without one, is
            // noticed by looking again every 5 ms.
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

  private:
    void end() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    PlayListener& next_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool began_ = false, ended_ = false;
    int rate_ = 0;
    int64_t samples_ = 0;
};

// The speech engine of a rendered ride: each line is made whole before
// virtual time goes on, and it speaks for its length of virtual time.
class RenderedSpeech : public SpeechEngine {
  public:
    RenderedSpeech(std::unique_ptr<AnnouncementEngine> engine, SpeechGate& gate, RenderTime& time)
        : engine_(std::move(engine)), gate_(gate), time_(time) {}

    void Speak(const QString& text) override {
        say([&] { engine_->Speak(text); });
    }
    void PlayRecording(const QString& file) override {
        say([&] { engine_->PlayRecording(file); });
    }
    void StopSpeaking() override {
        engine_->StopSpeaking();
        endsAt_ = 0;
    }
    int32_t StateValue() const override {
        // Apart from starting, the state comes from virtual time and not from the engine, which is
        // done with a line's samples long before the line is over in the video.
        if (engine_->StateValue() == Starting) return Starting;
        return time_.nowNs() < endsAt_ ? Speaking : Idle;
    }
    void ShowSettingsDialog(QWidget* owner, const QString& title) override {
        engine_->ShowSettingsDialog(owner, title);
    }
    void Prepare(const std::vector<SpeechPiece>& nearestFirst) override {
        engine_->Prepare(nearestFirst);
    }

  private:
    // Blocks until the engine has made the whole line, then lets it speak from the current virtual
    // time.
    void say(const std::function<void()>& ask) {
        engine_->waitUntilStarted();
        // A ready line is played whole at once.
        engine_->waitUntilPrepared(30000);
        // Must come before ask(), because the engine may begin the piece at once on its own
        // thread.
        gate_.expectPiece();
        ask();
        const std::optional<int64_t> length =
            gate_.pieceNs([this] { return engine_->StateValue() == Speaking; });
        // Without a length the speech counts as over immediately, so a ride waiting for its end
        // goes on.
        endsAt_ = length ? time_.nowNs() + *length : 0;
    }
    std::unique_ptr<AnnouncementEngine> engine_;
    SpeechGate& gate_;
    RenderTime& time_;
    int64_t endsAt_ = 0;
};

RenderTime::RenderTime(VirtualRecordingClock& clock, int fps, std::function<void(int64_t)> onFrame)
    : clock_(clock), fps_(fps), onFrame_(std::move(onFrame)) {}

// The frames and timers due in this span run inside the call, so a caller that waits can be
// re-entered through them.
void RenderTime::waitMs(int milliseconds) {
    runUntil(now_ + int64_t(std::max(milliseconds, 0)) * kMs);
}

void RenderTime::after(int milliseconds, QObject* context, std::function<void()> then) {
    after(qint64(milliseconds), context, std::move(then));
}

void RenderTime::after(qint64 ms, QObject* context, std::function<void()> then) {
    // order_ numbers the requests, so that those due at the same time run in the order they were
    // made. A negative delay counts as 0.
    timed_.push_back({now_ + std::max<int64_t>(ms, 0) * kMs, order_++, QPointer<QObject>(context),
                      std::move(then)});
}

// No event loop runs during a render, so Qt's posted events and timers get their turn here. The
// zero-delay timer in Program::start() that keys the route fires this way.
void RenderTime::runPendingEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RenderTime::runUntil(int64_t ns) {
    while (!interrupted.load()) {
        // Rounded up, so that the frame is due by then to the nanosecond.
        const int64_t frameAt = (nextFrame_ * 1'000'000'000 + fps_ - 1) / fps_;
        auto first =
            std::min_element(timed_.begin(), timed_.end(), [](const auto& a, const auto& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        const int64_t timedAt = first != timed_.end() ? first->due : INT64_MAX;
        const int64_t next = std::min(frameAt, timedAt);
        if (next > ns) break;
        now_ = next;
        // The recording's clock moves before the callback runs, so that what the callback plays or
        // draws gets the right time.
        clock_.advanceTo(now_);
        // A timer due at the same moment as a frame runs first, so the frame already shows its
        // result.
        if (timedAt <= frameAt) {
            // Moved out and erased before it runs: the callback may add timers or wait, which
            // changes timed_ and makes the iterator invalid.
            Timed t = std::move(*first);
            timed_.erase(first);
            // The call is dropped if its context object is gone, or if none was given.
            if (t.context) t.then();
            runPendingEvents();
        } else {
            // Counted before the events run, because one of them may wait and enter runUntil()
            // again, which would otherwise render this frame twice.
            ++nextFrame_;
            runPendingEvents();
            onFrame_(now_);
        }
    }
    if (!interrupted.load()) {
        // A nested wait may already have taken time past ns, and time must not go back.
        now_ = std::max(now_, ns);
        clock_.advanceTo(now_);
    }
}

RideRenderer::RideRenderer(Setup setup)
    : options_(std::move(setup.options)),
      recorder_(std::make_unique<Recorder>(clock_)),
      gate_(std::make_unique<SpeechGate>(*recorder_)),
      time_(clock_, options_.fps, [this](int64_t ns) { onFrame(ns); }),
      terminal_(isatty(STDERR_FILENO)) {
    if (!setup.services) {
        real_ = std::make_unique<RealServices>();
        messages_ = std::make_unique<PrintedMessages>();
        const Services ports = real_->ports();
        // The real services are used except for the message boxes, which are printed.
        setup.services.emplace(
            Services{ports.clock, *messages_, ports.waiter, ports.app, ports.dialogs});
    }
    const Services& given = *setup.services;
    Program::Parts parts;
    // The waiter is replaced by virtual time, so the program's own waits render frames and do not
    // sleep.
    parts.services.emplace(Services{given.clock, given.messages, time_, given.app, given.dialogs});
    parts.sound = std::make_unique<RenderedSound>(*gate_, time_);
    parts.silent = true;
    // Ending the program does nothing here, as run() decides when the render is over.
    parts.endProgram = [] {};
    parts.rideClock = &time_;
    if (setup.createSpeech) parts.createSpeech = std::move(setup.createSpeech);
    // Applies to the default engine only; a createSpeech passed in is used as it is, without this
    // wrapper.
    parts.wrapSpeech = [this](std::unique_ptr<AnnouncementEngine> engine) {
        return std::unique_ptr<SpeechEngine>(
            std::make_unique<RenderedSpeech>(std::move(engine), *gate_, time_));
    };
    program_ = std::make_unique<Program>(std::move(parts));
    // The strip scrolls in virtual time; the clock is in place before it shows anything.
    auto scroll = std::make_unique<ManualScrollClock>();
    strip_ = scroll.get();
    program_->board().strip().useClock(std::move(scroll));
}

RideRenderer::~RideRenderer() {
    // The program refers to the gate, the virtual time and the messages, so the listener is taken
    // off and the program destroyed while those members still exist.
    if (program_) program_->playReport().setListener(nullptr);
    program_.reset();
}

void RideRenderer::onFrame(int64_t ns) {
    // advance() takes a step and not a time, hence the difference from the strip's own clock.
    strip_->advance(std::chrono::nanoseconds(ns) - strip_->now());
    // Null until run() has made it; waits during the program's start may bring frames here
    // earlier, and those are not recorded.
    if (picture_) recorder_->picture(picture_->take());
    if (RideLink* link = program_->ride(); link && link->ride().running()) {
        // What is left at the interval: the lines said on the way may lengthen it.
        const int64_t left = std::max(0, link->lastRow() - link->ride().row() + 1);
        // An estimate for the progress bar that never shrinks: at row 3 of 12, 10 stops are left,
        // which at 10 s each and 30 fps adds 3000 frames to those written. The 10 s stand in for a
        // timetable ride, which has no interval.
        total_ = std::max(total_, recorder_->framesWritten() +
                                      left * options_.ride.intervalS.value_or(10) * options_.fps);
    }
    printProgress(recorder_->framesWritten(), total_, terminal_);
}

// Returns 0 for a finished video, 1 when something failed or the ride did not start, and 130 after
// a signal, as shells report an interrupt.
int RideRenderer::run() {
    // The recording is this render's own; the ride is the program's, on virtual time.
    StartOptions start = options_;
    start.fullScreen = false;
    start.recordPath.clear();
    if (!program_->start(start) || !program_->panel() || !program_->ride()) return 1;
    program_->playReport().setListener(gate_.get());
    picture_ = std::make_unique<RecordingPicture>(
        program_->board(), [this] { return static_cast<QWidget*>(program_->panel()); });
    picture_->withPanel = program_->recording().panelAction()->isChecked();
    const QString shownPath = QDir::toNativeSeparators(options_.renderPath);
    // The first picture is taken before the recorder starts, because its size becomes the video's.
    const QImage first = picture_->take();
    if (!recorder_->start({options_.renderPath, first.size(), options_.fps,
                           VideoFile::formatFor(options_.renderPath)})) {
        std::fprintf(stderr, "386: %s: %s\n", shownPath.toLocal8Bit().constData(),
                     recorder_->error().toLocal8Bit().constData());
        return 1;
    }
    recorder_->picture(first);

    const int fps = options_.fps;
    Ride& ride = program_->ride()->ride();
    bool over = false;
    QObject::connect(&ride, &Ride::finished, [&] { over = true; });
    total_ = 0;  // told once the ride runs
    QElapsedTimer spent;
    spent.start();
    bool started = false;
    // The route is keyed on the first pass, the ride starts when the lamp test is over.
    while (!over && !interrupted.load()) {
        // Time moves by about one frame per pass, so that the ride's end, a signal or a ride that
        // does not start is noticed quickly.
        time_.runUntil(time_.nowNs() + 1'000'000'000 / fps);
        started = started || ride.running();
        // These are 30 s of virtual time, counted from the clock's beginning.
        if (!started && time_.nowNs() > 30'000 * kMs) break;  // refused, said on the way
    }
    program_->playReport().setListener(nullptr);
    // stop() stands first so that it runs, and the file is closed, even when the ride never
    // started.
    const bool ok = recorder_->stop() && started;
    printProgress(recorder_->framesWritten(), recorder_->framesWritten(), terminal_);
    if (terminal_) std::fputc('\n', stderr);
    const double seconds = double(recorder_->framesWritten()) / fps;
    std::fprintf(stderr, "%s: %lld frames, %.2f s of video in %.2f s\n",
                 shownPath.toLocal8Bit().constData(), (long long)recorder_->framesWritten(),
                 seconds, spent.elapsed() / 1000.0);
    if (!started) std::fprintf(stderr, "386: the ride did not start\n");
    if (!recorder_->error().isEmpty())
        std::fprintf(stderr, "386: %s\n", recorder_->error().toLocal8Bit().constData());
    if (interrupted.load()) return 130;
    return ok ? 0 : 1;
}

int RideRender::run(int argc, char** argv, const StartOptions& options) {
    // No screen is needed, nor used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtTranslations::installJapanese(app);
    InstallLayout::enterDemoFolderIfNoFareData(QCoreApplication::applicationDirPath());
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // Declared after app, so that its widgets are destroyed before the QApplication they need.
    RideRenderer renderer({options, {}, {}});
    return renderer.run();
}
