/*
 * Carries out what a Ride asks of its output: steps and rows go to the callbacks in Ports, lines
 * to the announcements, and sounds to the player. The ride learns of an end through whenQuiet(),
 * which looks again on the ride's own clock until the sound or speech is over.
 */
#include "app/RideLink.h"

#include <QTimer>

#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "core/TapeOptions.h"
#include "sound/Announcements.h"

// clock_ may refer to the member steady_, and the ride gets clock_ and this object, so the
// header's declaration order matters.
RideLink::RideLink(Ports ports, RideClock* clock, QObject* parent)
    : QObject(parent),
      p_(std::move(ports)),
      clock_(clock ? *clock : steady_),
      ride_(std::make_unique<Ride>(clock_, *this)) {}

// Destroyed while this object is still whole, as the ride can call back into it.
RideLink::~RideLink() { ride_.reset(); }

int RideLink::currentRow() const { return p_.data.stopIndex + 1; }

int RideLink::lastRow() const { return std::min<int>(p_.data.stopCount, RouteTable::kRowCount); }

void RideLink::showRow(int row) {
    // Rows count from 1 and stopIndex from 0, so row 1 is index 0. The index is set before the
    // callback updates the board.
    p_.data.stopIndex = int16_t(row - 1);
    if (p_.showRow) p_.showRow(row);
}

void RideLink::stepForward() {
    if (p_.stepForward) p_.stepForward();
}

int32_t RideLink::lineCount() const { return p_.tape.readyToAnnounce() ? p_.tape.lineCount() : 0; }

RideLine RideLink::line(int32_t i) const {
    const auto& list = p_.tape.lines();
    // Lines count from 1; a number outside the list gives an empty line.
    if (i < 1 || size_t(i) > list.size()) return {};
    return {list[size_t(i - 1)].stepFlag == 1, list[size_t(i - 1)].atArrival};
}

QString RideLink::soundBefore(int32_t i) const {
    return soundForward(tapeSoundOptions(p_.options), p_.tape.soundFlag(i));
}

void RideLink::speakLine(int32_t i) {
    p_.tape.moveTo(i);
    p_.tape.speakLine(i);
}

void RideLink::speakText(const QString& text) {
    if (SpeechEngine* s = p_.tape.engine()) s->Speak(text);
}

void RideLink::stopSpeech() { p_.tape.stopSpeaking(); }

void RideLink::playSound(SoundChannel channel, const QString& file) {
    if (!file.isEmpty()) p_.sound.play(channel, file, Wait::No);
}

void RideLink::whenSoundEnded(SoundChannel channel, std::function<void()> then) {
    whenQuiet([this, channel] { return !p_.sound.isPlaying(channel); }, std::move(then));
}

void RideLink::whenSpeechEnded(std::function<void()> then) {
    whenQuiet(
        [this] {
            const SpeechEngine* s = p_.tape.engine();
            return !s || s->StateValue() != SpeechEngine::Speaking;
        },
        std::move(then));
}

void RideLink::whenQuiet(std::function<bool()> quiet, std::function<void()> then) {
    // When it is already quiet, then runs inside this call, before the caller goes on.
    if (quiet()) {
        then();
        return;
    }
    // On the ride's clock, so that a rendered ride looks in its own time.
    clock_.after(kPollMs, this, [this, quiet = std::move(quiet), then = std::move(then)]() mutable {
        whenQuiet(std::move(quiet), std::move(then));
    });
}
