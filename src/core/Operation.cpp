/*
 * Carries out the operator's requests on the board and keeps the shared state in step with it.
 * Requests that must not overlap a lamp test or a pending step go through whenIdle, which runs
 * them at once or puts them in held_. runHeld empties that queue: stepThen calls it when a step
 * has been shown, and routeSetting_ holds it as a callback. Results land in board_ and state_.
 */
#include "core/Operation.h"

#include "core/AnnouncementTape.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "core/TapeOptions.h"
#include "platform/Failure.h"

// ports is moved from at once, so the other members are built from p_, which has to be declared
// before them.
Operation::Operation(OperationPorts ports, QObject* parent)
    : QObject(parent),
      p_(std::move(ports)),
      entry_(p_.options, p_.sound),
      boardUpdate_({p_.data, p_.options, board_, board_, *this, p_.services,
                    [this] { return state_.lateNight(); }}),
      routeSetting_({p_.data, p_.options, p_.sound, p_.tape, board_, board_, p_.services,
                     [this] { routeSetEnded(); },
                     [this](int row) {
                         // showRow rather than showStop: a failure passes on to routeSetting_, and
                         // setRouteSet is then skipped.
                         showRow(row);
                         state_.setRouteSet(p_.data.route);
                     },
                     nullptr, [this] { runHeld(); }}),
      stepping_({p_.data, p_.options, p_.sound, [this](int row) { showStop(row); }}),
      displayClear_({board_, state_, [this] { return p_.tape.speechAvailable(); },
                     [this] { showStop(p_.data.stopIndex + 1); }}) {
    p_.tape.reportTo(&state_);
    publishEntry();
}

// The tape belongs to the caller and may live longer, so it must let go of state_ before state_ is
// destroyed.
Operation::~Operation() { p_.tape.reportTo(nullptr); }

void Operation::setMessageOwner(QWidget* owner) {
    owner_ = owner;
    routeSetting_.setMessageOwner(owner);
}

void Operation::clearPreview() { state_.clearTicket(); }

void Operation::drawTicket(const QString& plugin, const SeirikenValues& values) {
    state_.showTicket(plugin, values);
}

void Operation::publishEntry() {
    // Needed after every change to entry_: setRouteFromKeypad takes its texts from state_, not
    // from entry_.
    state_.setEntry(entry_.routeDisplay(), entry_.sectionDisplay(), entry_.frontPanel());
}

void Operation::pressKey(int key) {
    whenIdle([this, key] {
        entry_.pressKey(key);
        publishEntry();
    });
}

void Operation::routeListClicked() {
    whenIdle([this] { entry_.routeListClicked(); });
}

void Operation::sectionListClicked() {
    whenIdle([this] { entry_.sectionListClicked(); });
}

void Operation::setRoute(const QString& route, const QString& section) {
    whenIdle([this, route, section] { routeSetting_.run(route, section); });
}

void Operation::setRouteFromKeypad() {
    // The texts are read when the action runs, not when it is requested, so keys held ahead of it
    // still count. setRoute instead keeps the texts it was called with.
    whenIdle([this] { routeSetting_.run(state_.routeDisplay(), state_.sectionDisplay()); });
}

void Operation::routeSetEnded() {
    state_.setStepEnabled(true);
    state_.setDisplayClearEnabled(true);
}

bool Operation::busy() const { return stepPending_ || routeSetting_.lampTestRunning(); }

void Operation::whenIdle(std::function<void()> action) {
    if (busy())
        held_.push_back(std::move(action));
    else
        action();
}

void Operation::runHeld() {
    // In order; one of them may start another lamp test or step.
    while (!held_.empty() && !busy()) {
        // Moved out and erased before the call, because the action may add to held_ or reach
        // runHeld again.
        std::function<void()> next = std::move(held_.front());
        held_.erase(held_.begin());
        next();
    }
}

void Operation::stepThen(Stepping::Direction direction, std::function<void()> shown) {
    // Set before step(), so that a callback run inside step() can clear it for good.
    stepPending_ = true;
    const bool moved = stepping_.step(direction, [this, shown = std::move(shown)] {
        // shown runs while busy() is still true: a request made by a receiver of stepped is queued
        // and runs in runHeld just below.
        if (shown) shown();
        stepPending_ = false;
        runHeld();
    });
    // Without this, a step that does not move would leave later requests held.
    if (!moved) stepPending_ = false;
}

void Operation::step(Stepping::Direction direction) {
    whenIdle(
        [this, direction] { stepThen(direction, [this, direction] { emit stepped(direction); }); });
}

void Operation::sendPanelBack(int index) {
    if (index < 0 || index > 1) return;
    whenIdle([this, index] {
        entry_.sendPanelBack(index);
        publishEntry();
    });
}

void Operation::setDisplayCleared(bool on) {
    whenIdle([this, on] { displayClear_.set(on); });
}

// Late night and scroll settings skip whenIdle and act at once, even during a lamp test. Fares
// already shown are not redrawn here.
void Operation::setLateNight(OperationState::Toggle toggle) { state_.setLateNight(toggle); }

void Operation::setScroll(int16_t speed, int32_t startWaitMs) {
    board_.setScroll(speed, startWaitMs);
}

void Operation::switchBacklight(int16_t index) {
    whenIdle([this, index] { board_.backlight().switchTo(index); });
}

void Operation::announceNext() {
    whenIdle([this] {
        // The board follows only when the tape reports a line. The empty callback means stepped is
        // not emitted for these moves.
        if (p_.tape.nextLine(tapeSoundOptions(p_.options))) stepThen(Stepping::Forward, {});
    });
}

void Operation::announceBack() {
    whenIdle([this] {
        if (p_.tape.previousLine(tapeSoundOptions(p_.options))) stepThen(Stepping::Back, {});
    });
}

void Operation::announceStop() { p_.tape.stopSpeaking(); }

void Operation::startSpeech() { p_.tape.startSpeech(); }

void Operation::showVoiceSettings(QWidget* owner) { p_.tape.showVoiceSettings(owner); }

void Operation::showRow(int row) {
    const auto report = [this, row] {
        // Rows count from 1, the reported index from 0: row 1 is reported as 0. The range check
        // keeps data.row from throwing inside the catch block and replacing the first failure.
        if (row >= 1 && row <= RouteTable::kRowCount)
            state_.showStop(p_.data.route, row - 1, p_.data.row(row));
    };
    try {
        boardUpdate_.showRow(row);
    } catch (...) {
        // Reported on failure too, since part of the row may be on the board already: a doubled
        // fare of 20000 overflows after earlier cells were written.
        report();
        throw;
    }
    report();
}

void Operation::showStop(int row) {
    try {
        showRow(row);
    } catch (const Failure& f) {
        p_.services.messages.show(owner_, f.description());
    }
}

void Operation::showStopNameAgain() {
    // Writes the strip alone, blank and then the name; cells, ticket and state_ stay as they are.
    board_.showName(QString());
    board_.showName(p_.data.currentRow().stopName);
}

QuitSteps Operation::quitSteps() {
    // Nothing runs here: the steps capture this, so the Operation must outlive their use.
    QuitSteps steps;
    steps.blankStrip = [this] { board_.showName(QString()); };
    steps.closeAllSounds = [this] {
        stepping_.dropPending();  // its row is not shown over the quit
        p_.sound.closeAllChannels();
    };
    steps.releaseSpeech = [this] { p_.tape.releaseSpeech(); };
    return steps;
}
