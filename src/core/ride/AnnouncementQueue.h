#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "core/SoundPlayer.h"

class RideOutput;

// What the announcement unit says, one thing after another: a sound, a
// broadcast line or a text starts only once the one before has ended, so a
// chime never plays over speech.
class AnnouncementQueue {
  public:
    struct Item {
        enum class Kind { AwaitSound, Sound, Line, Text, Then };
        Kind kind = Kind::Then;
        SoundChannel channel = SoundChannel::Announcement;
        QString text;  // the sound file or the text
        int32_t line = 0;
        std::function<void()> then;  // Then: run in turn
    };

    explicit AnnouncementQueue(RideOutput& out) : out_(out) {}

    // Waits for a sound already started elsewhere (the stepping sound).
    void awaitSound(SoundChannel channel);
    void sound(SoundChannel channel, const QString& file);
    // The line's own sound before it, then the line.
    void line(int32_t i);
    void text(const QString& words);
    // Runs once everything queued before it has ended.
    void then(std::function<void()> action);

    // Drops what waits and stops the speech; what has started is forgotten.
    void cut();
    bool busy() const { return running_ || !items_.empty(); }
    // Called each time the queue runs empty.
    void setOnIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }

  private:
    void push(Item item);
    void runNext();

    RideOutput& out_;
    std::deque<Item> items_;
    bool running_ = false;
    // Ends of items from before a cut are not this queue's any more.
    uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> onIdle_;
};
