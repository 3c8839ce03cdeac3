#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class OptionsModel;
class SoundPlayer;

// The state of the two entry panels: what the keypad's displays show, which
// display the digit keys go to and which panel was last sent to the back.
class RouteEntry {
  public:
    static constexpr int kRouteDigits = 5;
    static constexpr int kSectionDigits = 3;
    static constexpr int kRouteKey = 10;    // "系統"
    static constexpr int kSectionKey = 11;  // "区間"

    RouteEntry(const OptionsModel& options, SoundPlayer& sound)
        : options_(options), sound_(sound) {}

    // A keypad key, 0 to 11. Every key sounds, also when it is then ignored.
    void pressKey(int index);
    // A digit chosen in a route list or a section list.
    void routeListClicked();
    void sectionListClicked();

    // The panel switch: the double-clicked panel goes to the back.
    void sendPanelBack(int index) { backPanel = static_cast<int16_t>(index); }
    // The panel in front: the one not last sent back.
    int frontPanel() const { return backPanel == 1 ? 0 : 1; }

    const QString& routeDisplay() const { return route_; }
    const QString& sectionDisplay() const { return section_; }

    // The list panel's entries: the selected digits in order; a list without
    // a selection adds nothing.
    static QString joinSelected(const QStringList& selectedDigits);

    // Where the digit keys go: the route display after "系統", the section
    // display after "区間" and at the start.
    bool digitsToRoute = false;
    // The panel last sent to the back (0 lists, 1 keypad), as the settings file keeps it.
    int16_t backPanel = 0;

  private:
    void playKeySound();

    const OptionsModel& options_;
    SoundPlayer& sound_;
    QString route_;
    QString section_;
};
