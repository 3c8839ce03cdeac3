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
    // A digit chosen in a route list (List2) or a section list (List3).
    void routeListClicked();
    void sectionListClicked();

    // The panel switch: the double-clicked panel goes to the back.
    void sendPanelBack(int index) { PanelIndex = static_cast<int16_t>(index); }
    // The panel in front: the one not last sent back.
    int frontPanel() const { return PanelIndex == 1 ? 0 : 1; }

    const QString& routeDisplay() const { return route_; }
    const QString& sectionDisplay() const { return section_; }

    // The list panel's entries: the selected digits in order; a list without
    // a selection adds nothing.
    static QString joinSelected(const QStringList& selectedDigits);

    // -1: digit keys go to the route display; 0: to the section display.
    int16_t EntryMode = 0;
    int16_t PanelIndex = 0;

  private:
    void playKeySound();

    const OptionsModel& options_;
    SoundPlayer& sound_;
    QString route_;
    QString section_;
};
