#pragma once

#include <functional>

class BoardState;
class OperationState;

struct DisplayClearPorts {
    BoardState& board;
    OperationState& state;
    std::function<bool()> speechAvailable;
    // Shows the current stop again; reports its own failures.
    std::function<void()> showCurrentStop;
};

// The display-clear toggle: on blanks the board and holds the operator's
// controls (entry panels, data buttons, the scroll frame and the
// announcement group); off gives them back, the announcement group only when
// speech is available, and shows the current stop again.
class DisplayClear {
  public:
    explicit DisplayClear(DisplayClearPorts ports) : p_(std::move(ports)) {}
    void set(bool on);

  private:
    DisplayClearPorts p_;
};
