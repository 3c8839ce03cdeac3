#pragma once

#include <QImage>
#include <atomic>
#include <cstdint>
#include <memory>

#include "record/SoundDecoder.h"
#include "record/SoundMix.h"
#include "record/VideoFile.h"
#include "sound/PlayReport.h"

// The time a recording goes by: the steady clock while recording in real
// time, a virtual one when a ride is rendered. May be read from any thread.
class RecordingClock {
  public:
    virtual ~RecordingClock() = default;
    virtual int64_t nowNs() const = 0;
};

class SteadyRecordingClock : public RecordingClock {
  public:
    int64_t nowNs() const override;
};

class VirtualRecordingClock : public RecordingClock {
  public:
    int64_t nowNs() const override { return now_.load(); }
    void advanceTo(int64_t ns) { now_.store(ns); }

  private:
    std::atomic<int64_t> now_{0};
};

// A recording of the board with everything the program plays: the board's
// pictures as frames at a fixed rate, each sound mixed into one track at
// the time it was reported. Pictures, start and stop come on one thread;
// the plays from any.
class Recorder : public PlayListener {
  public:
    // audioLagNs: how far the track is mixed behind the pictures, so that
    // speech still being made and files still being decoded are in time.
    explicit Recorder(const RecordingClock& clock, int64_t audioLagNs = 0);
    ~Recorder() override;

    // Starts the file; its time 0 is now.
    bool start(const VideoFile::Setup& setup);
    bool isRecording() const { return file_.isOpen(); }
    // The picture now: every frame due by now that is not yet written gets it.
    void picture(const QImage& image);
    // Writes the frames due by now (the last picture repeated), the track to
    // the same length, and completes the file.
    bool stop();
    QString error() const { return file_.error(); }
    int64_t framesWritten() const { return frames_; }
    int fps() const { return setup_.fps; }

    // PlayListener
    void soundStarted(SoundChannel channel, const QString& file) override;
    void channelClosed(SoundChannel channel) override;
    void speechBegun(int sampleRate) override;
    void speechSamples(const int16_t* samples, int count) override;
    void speechStopped() override;

  private:
    int64_t nowFrame() const;  // of the track
    void writeFramesUntil(int64_t ns, const QImage& image, bool atNs);
    void mixUntil(int64_t trackFrame);

    const RecordingClock& clock_;
    const int64_t audioLagNs_;
    VideoFile file_;
    VideoFile::Setup setup_;
    std::atomic<int64_t> origin_{0};
    std::atomic<bool> listening_{false};
    int64_t frames_ = 0;  // pictures written
    int64_t mixed_ = 0;   // track frames written
    QImage last_;
    std::unique_ptr<SoundMix> mix_ = std::make_unique<SoundMix>();
    SoundDecoder decoder_;
    std::vector<int16_t> buffer_;
};
