/*
 * Runs queued items strictly one after another. The public calls that add an item go through
 * push(), which calls runNext() when nothing is running; runNext() starts an item and hands the
 * output a callback for its end, and that callback leads to the next item. cut() raises
 * generation_, so callbacks handed out earlier find a different number and do nothing.
 */
#include "core/ride/AnnouncementQueue.h"

#include "core/ride/RideOutput.h"

void AnnouncementQueue::awaitSound(SoundChannel channel) {
    push({Item::Kind::AwaitSound, channel, {}, 0, {}});
}

void AnnouncementQueue::sound(SoundChannel channel, const QString& file) {
    if (!file.isEmpty()) push({Item::Kind::Sound, channel, file, 0, {}});
}

void AnnouncementQueue::line(int32_t i) {
    sound(SoundChannel::Announcement, out_.soundBefore(i));
    push({Item::Kind::Line, SoundChannel::Announcement, {}, i, {}});
}

void AnnouncementQueue::text(const QString& words) {
    push({Item::Kind::Text, SoundChannel::Announcement, words, 0, {}});
}

void AnnouncementQueue::then(std::function<void()> action) {
    push({Item::Kind::Then, SoundChannel::Announcement, {}, 0, std::move(action)});
}

void AnnouncementQueue::cut() {
    items_.clear();
    if (running_) out_.stopSpeech();
    running_ = false;
    // Without this, a late end of a dropped item would start the next one while another is still
    // playing.
    ++generation_;
}

void AnnouncementQueue::push(Item item) {
    items_.push_back(std::move(item));
    if (!running_) runNext();
}

void AnnouncementQueue::runNext() {
    // Items that end at once run in this loop rather than deeper and deeper.
    while (!items_.empty()) {
        Item item = std::move(items_.front());
        items_.pop_front();
        running_ = true;
        struct Turn {
            bool starting = true;  // the item is being started in this loop
            bool endedAtOnce = false;
        };
        const auto turn = std::make_shared<Turn>();
        const std::weak_ptr<bool> alive = alive_;
        const uint64_t generation = generation_;
        // The end may be reported while the item is still being started or much later. In the
        // first case it only sets a flag and the loop goes on; in the second the loop has
        // returned, so runNext() is called afresh.
        const auto ended = [this, alive, generation, turn] {
            if (alive.expired() || generation != generation_) return;
            if (turn->starting) {
                turn->endedAtOnce = true;
                return;
            }
            running_ = false;
            runNext();
        };
        switch (item.kind) {
            case Item::Kind::AwaitSound:
                out_.whenSoundEnded(item.channel, ended);
                break;
            case Item::Kind::Sound:
                out_.playSound(item.channel, item.text);
                out_.whenSoundEnded(item.channel, ended);
                break;
            case Item::Kind::Line:
                out_.speakLine(item.line);
                out_.whenSpeechEnded(ended);
                break;
            case Item::Kind::Text:
                out_.speakText(item.text);
                out_.whenSpeechEnded(ended);
                break;
            case Item::Kind::Then:
                if (item.then) item.then();
                // An action is over when it returns. If it called cut(), the generation differs
                // and the loop is left to whatever was queued since.
                ended();
                break;
        }
        turn->starting = false;
        // A cut inside the item, or its end still to come.
        if (generation != generation_ || !turn->endedAtOnce) return;
    }
    running_ = false;
    if (onIdle_) onIdle_();
}
