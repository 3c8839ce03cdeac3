#pragma once

#include <QString>
#include <cstdint>
#include <mutex>

#include "core/SoundPlayer.h"

// Told of everything the program plays as it starts, so that a recording can
// mix the same sounds into its own track.
class PlayListener {
  public:
    virtual ~PlayListener() = default;
    // A file starts on a channel; the channel's sound before it has ended.
    virtual void soundStarted(SoundChannel channel, const QString& file) = 0;
    virtual void channelClosed(SoundChannel channel) = 0;
    // A piece of mono 16-bit speech begins now; the one before ends. Its
    // samples follow in order, from the speech worker's thread.
    virtual void speechBegun(int sampleRate) = 0;
    virtual void speechSamples(const int16_t* samples, int count) = 0;
    // The piece has all its samples.
    virtual void speechEnded() {}
    virtual void speechStopped() = 0;
};

// Where the sound layer reports its plays: to one listener at a time, or to
// nobody. Every member may be called from any thread.
class PlayReport : public PlayListener {
  public:
    void setListener(PlayListener* listener) {
        std::lock_guard lock(mutex_);
        listener_ = listener;
    }
    void soundStarted(SoundChannel channel, const QString& file) override {
        std::lock_guard lock(mutex_);
        if (listener_) listener_->soundStarted(channel, file);
    }
    void channelClosed(SoundChannel channel) override {
        std::lock_guard lock(mutex_);
        if (listener_) listener_->channelClosed(channel);
    }
    void speechBegun(int sampleRate) override {
        std::lock_guard lock(mutex_);
        if (listener_) listener_->speechBegun(sampleRate);
    }
    void speechSamples(const int16_t* samples, int count) override {
        std::lock_guard lock(mutex_);
        if (listener_) listener_->speechSamples(samples, count);
    }
    void speechEnded() override {
        std::lock_guard lock(mutex_);
        if (listener_) listener_->speechEnded();
    }
    void speechStopped() override {
        std::lock_guard lock(mutex_);
        if (listener_) listener_->speechStopped();
    }

  private:
    std::mutex mutex_;
    PlayListener* listener_ = nullptr;
};
