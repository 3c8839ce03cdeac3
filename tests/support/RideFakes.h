/*
 * Lets a test run ride logic by hand, with no real time, sound or speech passing. The clock keeps
 * callbacks until the test moves time on, and the output keeps callbacks until the test ends the
 * sound or speech they wait for. The two share nothing, so a test decides how time and endings
 * interleave. What the ride does lands in a text log, and speech or announcements started too
 * early go to a separate list.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "core/ride/RideClock.h"
#include "core/ride/RideOutput.h"

// A ride clock stepped by the test: advance() runs what falls due, in order.
class ManualRideClock : public RideClock {
  public:
    qint64 now = 0;
    qint64 nowMs() const override { return now; }
    void after(qint64 ms, QObject* context, std::function<void()> then) override {
        // A negative delay counts as 0. The sequence number makes waits due at the same time run
        // in the order they were asked for.
        due_.push_back({now + std::max<qint64>(0, ms), seq_++, context, std::move(then)});
    }
    // Moves the clock on by ms, running every wait that ends by then at its time.
    void advance(qint64 ms) {
        const qint64 until = now + ms;
        for (;;) {
            auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
                return a.at != b.at ? a.at < b.at : a.seq < b.seq;
            });
            if (next == due_.end() || next->at > until) break;
            // Taken out of the list before it runs, because the callback may call after(), which
            // can move the vector's elements and leave the iterator dangling.
            Due d = std::move(*next);
            due_.erase(next);
            // The clock stands at the wait's own time while its callback runs. With advance(100)
            // from 0, a callback due at 30 that asks for 50 more falls due at 80 and still runs in
            // this call.
            now = std::max(now, d.at);
            // A wait whose context has been destroyed is dropped without running; pending() leaves
            // such waits out too.
            if (d.context) d.then();
        }
        now = until;
    }
    size_t pending() const {
        return size_t(
            std::count_if(due_.begin(), due_.end(), [](const Due& d) { return bool(d.context); }));
    }

  private:
    struct Due {
        qint64 at;
        uint64_t seq;
        QPointer<QObject> context;
        std::function<void()> then;
    };
    std::vector<Due> due_;
    uint64_t seq_ = 0;
};

// The board, the sound and the speech a ride drives, as a log. Sounds and
// speech go on until the test ends them (endSound, endSpeech); with
// autoEnd they end at once.
class RecordingRideOutput : public RideOutput {
  public:
    struct Line {
        QString text;
        bool steps = false;
        bool atArrival = false;
        QString sound;  // the sound before it
    };
    QStringList log;
    std::vector<Line> lines;
    int row = 1;
    // stepForward() moves on only while row is below this, so a test sets it first; at the last
    // row the step is still logged and chimed.
    int last = 0;
    bool autoEnd = false;
    std::map<SoundChannel, bool> playing;
    bool speaking = false;

    int currentRow() const override { return row; }
    int lastRow() const override { return last; }
    void showRow(int r) override {
        row = r;
        log << QString("show %1").arg(r);
    }
    void stepForward() override {
        if (row < last) ++row;
        log << QString("step %1").arg(row);
        playSound(SoundChannel::Stepping, "chime");
    }
    int32_t lineCount() const override { return int32_t(lines.size()); }
    RideLine line(int32_t i) const override {
        // Line numbers start at 1; 0 or a number past the end makes at() throw.
        const Line& l = lines.at(size_t(i - 1));
        return {l.steps, l.atArrival};
    }
    QString soundBefore(int32_t i) const override { return lines.at(size_t(i - 1)).sound; }
    void speakLine(int32_t i) override { speakText(lines.at(size_t(i - 1)).text); }
    void speakText(const QString& text) override {
        checkQuiet("speak");
        log << "say " + text;
        speaking = !autoEnd;
    }
    void stopSpeech() override {
        if (speaking) log << "hush";
        speaking = false;
        // Waiting callbacks are discarded, not run: stopped speech does not count as ended.
        speechEnds_.clear();
    }
    void playSound(SoundChannel channel, const QString& file) override {
        if (file.isEmpty()) return;
        // Checked before the channel is marked as playing, or the sound would be reported as
        // overlapping itself.
        if (channel == SoundChannel::Announcement) checkQuiet("sound");
        log << QString("play %1 %2").arg(file, channelName(channel));
        playing[channel] = !autoEnd;
    }
    void whenSoundEnded(SoundChannel channel, std::function<void()> then) override {
        if (!playing[channel])
            then();
        else
            soundEnds_[channel].push_back(std::move(then));
    }
    void whenSpeechEnded(std::function<void()> then) override {
        if (!speaking)
            then();
        else
            speechEnds_.push_back(std::move(then));
    }

    void endSound(SoundChannel channel) {
        playing[channel] = false;
        // The list is moved out first, so a callback that plays on this channel again and waits
        // for it is kept for the next end instead of running now.
        auto ends = std::move(soundEnds_[channel]);
        soundEnds_[channel].clear();
        for (auto& f : ends) f();
    }
    void endSpeech() {
        speaking = false;
        auto ends = std::move(speechEnds_);
        speechEnds_.clear();
        for (auto& f : ends) f();
    }
    // Ends whatever plays or speaks now, until all is quiet.
    void endAll() {
        // Callbacks may start new sounds or speech, hence the repeated rounds. The limit stops a
        // ride that goes on forever; after 100 rounds it returns even if something still plays.
        for (int guard = 0; guard < 100; ++guard) {
            bool any = speaking;
            for (auto& [c, p] : playing) any = any || p;
            if (!any) return;
            if (speaking) endSpeech();
            for (SoundChannel c : {SoundChannel::Keys, SoundChannel::Stepping,
                                   SoundChannel::Announcement, SoundChannel::Spare})
                if (playing[c]) endSound(c);
        }
    }
    // Something that speaks or plays the announcement sound over speech or the chime.
    QStringList overlaps;

  private:
    // Only notes the overlap; the caller carries on. Sounds on the Keys and Spare channels do not
    // count as noise.
    void checkQuiet(const char* what) {
        if (speaking || playing[SoundChannel::Stepping] || playing[SoundChannel::Announcement])
            overlaps << QString("%1 over %2").arg(what, speaking ? "speech" : "a sound");
    }
    std::map<SoundChannel, std::vector<std::function<void()>>> soundEnds_;
    std::vector<std::function<void()>> speechEnds_;
};
