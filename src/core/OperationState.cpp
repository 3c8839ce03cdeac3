/*
 * Stores what the board and the operator's controls currently show and signals each change to
 * whoever draws it. Setters write their fields first and emit last, so a directly connected slot
 * already reads the new values through the getters. Toggles and enabling flags pass through one
 * compare-and-store helper and stay silent when nothing changes, while the stop, the route set and
 * the ticket are signalled on every call.
 */
#include "core/OperationState.h"

namespace {
// Sets a value and tells whether it changed.
template <class T>
bool assign(T& flag, T value) {
    // False leaves the flag untouched and the caller silent, so a slot that writes back the value
    // it was just told ends there instead of looping.
    if (flag == value) return false;
    flag = value;
    return true;
}
}  // namespace

// All three fields are stored before the signal, so a slot never sees a new index beside the
// previous stop's record. There is no comparison: the same stop shown twice is signalled twice.
void OperationState::showStop(const QString& routeNo, int index, const StopRecord& stop) {
    routeNo_ = routeNo;
    stopIndex_ = index;
    stop_ = stop;
    emit stopShown(index);
}

// showStop() may already have stored this number, so the signal marks the event and comes even for
// an unchanged route.
void OperationState::setRouteSet(const QString& routeNo) {
    routeNo_ = routeNo;
    emit routeSet(routeNo);
}

void OperationState::setDisplayCleared(bool on) {
    if (assign(displayCleared_, on)) emit displayClearedChanged(on);
}

void OperationState::setLateNight(Toggle toggle) {
    if (assign(lateNight_, toggle)) emit lateNightChanged(toggle);
}

void OperationState::setPreviewOpen(bool open) {
    if (assign(previewOpen_, open)) emit previewOpenChanged(open);
}

void OperationState::clearTicket() {
    ticketShown_ = false;
    ticketPlugin_.clear();
    ticket_ = {};
    emit ticketCleared();
}

void OperationState::showTicket(const QString& plugin, const SeirikenValues& values) {
    ticketShown_ = true;
    ticketPlugin_ = plugin;
    ticket_ = values;
    emit ticketDrawn(plugin, values);
}

// The three enabling setters share this signal, each emitting for itself: changing all three gives
// three signals, the first two with a mix of old and new flags.
void OperationState::setStepEnabled(bool on) {
    if (assign(stepEnabled_, on)) emit controlsChanged();
}

void OperationState::setDisplayClearEnabled(bool on) {
    if (assign(displayClearEnabled_, on)) emit controlsChanged();
}

void OperationState::setEntryEnabled(bool on) {
    if (assign(entryEnabled_, on)) emit controlsChanged();
}

// One comparison and one signal for the three values, so the displays and the panel change
// together.
void OperationState::setEntry(const QString& route, const QString& section, int frontPanel) {
    if (route == routeDisplay_ && section == sectionDisplay_ && frontPanel == frontPanel_) return;
    routeDisplay_ = route;
    sectionDisplay_ = section;
    frontPanel_ = frontPanel;
    emit entryChanged();
}

void OperationState::setSpeechAvailable(bool on) {
    if (assign(speechAvailable_, on)) emit announcementsChanged();
}

void OperationState::setAnnouncementsEnabled(bool on) {
    if (assign(announcementsEnabled_, on)) emit announcementsChanged();
}

void OperationState::setAnnounceButtonsEnabled(bool on) {
    if (assign(announceButtonsEnabled_, on)) emit announcementsChanged();
}

void OperationState::setReadyToAnnounce(bool ready) {
    if (assign(readyToAnnounce_, ready)) emit readyToAnnounceChanged(ready);
}
