#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "core/ride/RideClock.h"
#include "platform/Services.h"
#include "record/Recorder.h"

class PrintedMessages;
class Program;
class RealServices;
class RecordingPicture;
class SpeechEngine;
class SpeechGate;
class ManualScrollClock;

// The virtual time of a rendered ride. The program's waits and timed
// actions take no real time: time moves on only when the render says so,
// and every frame due on the way is drawn then.
class RenderTime : public Waiter, public RideClock {
  public:
    // onFrame: called at each frame's time (frame n at n / fps) with the
    // virtual time in nanoseconds, after the timed actions due by then.
    RenderTime(VirtualRecordingClock& clock, int fps, std::function<void(int64_t)> onFrame);
    using Waiter::after;

    void waitMs(int milliseconds) override;
    void after(int milliseconds, QObject* context, std::function<void()> then) override;
    // RideClock
    qint64 nowMs() const override { return now_ / 1'000'000; }
    void after(qint64 ms, QObject* context, std::function<void()> then) override;

    int64_t nowNs() const { return now_; }
    // Moves virtual time on to `ns`, running what falls due on the way.
    void runUntil(int64_t ns);

  private:
    // Posted events and window updates, run between the timed steps and frames.
    static void runPendingEvents();

    struct Timed {
        int64_t due;
        uint64_t order;
        QPointer<QObject> context;
        std::function<void()> then;
    };

    VirtualRecordingClock& clock_;
    const int fps_;
    std::function<void(int64_t)> onFrame_;
    int64_t now_ = 0;
    int64_t nextFrame_ = 0;
    uint64_t order_ = 0;
    std::vector<Timed> timed_;
};

// A ride written to a video on virtual time: the program with the offscreen
// platform, its sounds and speech into the recording, the ride stepping
// every interval, every frame drawn at its time, as fast as it encodes.
class RideRenderer {
  public:
    struct Setup {
        StartOptions options;  // the route, the ride and the file
        // Default: the real services, messages printed on the standard error.
        std::optional<Services> services;
        // Default: the program's own speech engine, heard nowhere.
        std::function<std::unique_ptr<SpeechEngine>()> createSpeech;
    };
    explicit RideRenderer(Setup setup);
    ~RideRenderer();

    // Before run: the program as it starts (its options may still be set).
    Program& program() { return *program_; }
    const Recorder& recorder() const { return *recorder_; }
    // The exit status: 0 written, 1 failed, 130 stopped by Ctrl+C (the file is still complete).
    int run();

  private:
    void onFrame(int64_t ns);

    StartOptions options_;
    VirtualRecordingClock clock_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<SpeechGate> gate_;
    RenderTime time_;
    std::unique_ptr<RealServices> real_;
    std::unique_ptr<PrintedMessages> messages_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<RecordingPicture> picture_;
    ManualScrollClock* strip_ = nullptr;
    int64_t total_ = 0;
    bool terminal_ = false;
};

namespace RideRender {
// Runs the ride of the options on the offscreen platform and writes it to
// options.renderPath; the exit status (0 done, 1 failed, 130 stopped by Ctrl+C).
int run(int argc, char** argv, const StartOptions& options);
}  // namespace RideRender
