#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "core/StopRecord.h"
#include "platform/TicketValues.h"

// The operation's state that the windows draw and other parts follow: the
// route set and the stop shown, what the operator may press now, the entry
// displays and the announcements. The operation writes it; every setter emits
// its signal only when the value changes, except stopShown, which comes at
// every board update (stepping onto the same stop again included).
//
//   routeSet(routeNo)        a route setting's lamp test ended; the board shows its section
//   stopShown(index)         the board shows stop index (0-based) of the route set
//   displayClearedChanged    表示消去 on or off
//   controlsChanged()        any of the enabling flags below
//   entryChanged()           the keypad displays or the front panel
//   announcementsChanged()   speech available, the group's and the buttons' enabling
//   readyToAnnounceChanged   speech exists and the current route's broadcast data loaded
//   lateNightChanged         the late-night fare toggle (its greyed look included)
//   previewOpenChanged       the ticket preview beside the panel opened or hidden
//   ticketCleared()          a board update cleared the ticket preview
//   ticketDrawn(plugin, v)   then drew the stop's ticket (the preview option is on)
class OperationState : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    const QString& routeNo() const { return routeNo_; }
    int stopIndex() const { return stopIndex_; }
    // The row of the stop shown last.
    const StopRecord& stop() const { return stop_; }
    void showStop(const QString& routeNo, int index, const StopRecord& stop);
    void setRouteSet(const QString& routeNo);

    bool displayCleared() const { return displayCleared_; }
    void setDisplayCleared(bool on);

    // The late-night fare toggle as the settings file holds it; a greyed
    // toggle (only a settings file gives one) counts as on.
    enum class Toggle : int16_t { Off = 0, On = 1, Greyed = 2 };
    bool lateNight() const { return lateNight_ != Toggle::Off; }
    Toggle lateNightToggle() const { return lateNight_; }
    void setLateNight(Toggle toggle);

    bool previewOpen() const { return previewOpen_; }
    void setPreviewOpen(bool open);

    // The ticket the preview shows: cleared at every board update, drawn
    // after it only while the preview option is on. Both are told every time.
    bool ticketShown() const { return ticketShown_; }
    const QString& ticketPlugin() const { return ticketPlugin_; }
    const SeirikenValues& ticket() const { return ticket_; }
    void clearTicket();
    void showTicket(const QString& plugin, const SeirikenValues& values);

    // The data buttons; the display-clear toggle; the entry panels and the
    // scroll frame (held while the display is cleared).
    bool stepEnabled() const { return stepEnabled_; }
    bool displayClearEnabled() const { return displayClearEnabled_; }
    bool entryEnabled() const { return entryEnabled_; }
    void setStepEnabled(bool on);
    void setDisplayClearEnabled(bool on);
    void setEntryEnabled(bool on);

    // The keypad's displays and the panel in front (0 lists, 1 keypad).
    const QString& routeDisplay() const { return routeDisplay_; }
    const QString& sectionDisplay() const { return sectionDisplay_; }
    int frontPanel() const { return frontPanel_; }
    void setEntry(const QString& route, const QString& section, int frontPanel);

    // The announcement group: its caption follows speechAvailable.
    bool speechAvailable() const { return speechAvailable_; }
    bool announcementsEnabled() const { return announcementsEnabled_; }
    bool announceButtonsEnabled() const { return announceButtonsEnabled_; }
    void setSpeechAvailable(bool on);
    void setAnnouncementsEnabled(bool on);
    void setAnnounceButtonsEnabled(bool on);

    bool readyToAnnounce() const { return readyToAnnounce_; }
    void setReadyToAnnounce(bool ready);

  signals:
    void routeSet(const QString& routeNo);
    void stopShown(int index);
    void displayClearedChanged(bool on);
    void lateNightChanged(OperationState::Toggle toggle);
    void previewOpenChanged(bool open);
    void ticketCleared();
    void ticketDrawn(const QString& plugin, const SeirikenValues& values);
    void controlsChanged();
    void entryChanged();
    void announcementsChanged();
    void readyToAnnounceChanged(bool ready);

  private:
    QString routeNo_;
    int stopIndex_ = 0;
    StopRecord stop_;
    bool displayCleared_ = false;
    Toggle lateNight_ = Toggle::Off;
    bool previewOpen_ = false;
    bool ticketShown_ = false;
    QString ticketPlugin_;
    SeirikenValues ticket_;
    bool stepEnabled_ = false;
    bool displayClearEnabled_ = false;
    bool entryEnabled_ = true;
    QString routeDisplay_, sectionDisplay_;
    int frontPanel_ = 1;
    bool speechAvailable_ = false;
    bool announcementsEnabled_ = false;
    bool announceButtonsEnabled_ = false;
    bool readyToAnnounce_ = false;
};
