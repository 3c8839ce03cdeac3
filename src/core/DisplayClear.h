#pragma once

#include <functional>

class BoardCells;
class BoardWindowControl;
class StopNameDisplay;

struct DisplayClearPorts {
    StopNameDisplay& strip;
    BoardCells& cells;
    BoardWindowControl& board;
    // Entry panels, data buttons and the slider frame, all together.
    std::function<void(bool enabled)> setPanelControlsEnabled;
    // The announcement group; enabled again only when speech is available.
    std::function<void(bool enabled)> setAnnouncementsEnabled;
    std::function<bool()> speechAvailable;
    // Shows the current stop again; reports its own failures.
    std::function<void()> showCurrentStop;
};

// The display-clear toggle: on blanks the board and holds the operator's
// controls; off gives them back and shows the current stop again.
class DisplayClear {
  public:
    explicit DisplayClear(DisplayClearPorts ports) : p_(std::move(ports)) {}
    void set(bool on);

  private:
    DisplayClearPorts p_;
};
