#pragma once

#include <QString>
#include <functional>
#include <optional>

class RouteTable;
class OptionsModel;
class SoundPlayer;

struct SteppingPorts {
    RouteTable& data;
    const OptionsModel& options;
    SoundPlayer& sound;
    std::function<void(int row)> dispData;  // the board update
};

// The data back and forward buttons: moves the current stop by one row, plays
// the stepping sound of the new row and shows it. The ends are hard stops.
class Stepping {
  public:
    enum Direction { Back = 0, Forward = 1 };

    explicit Stepping(SteppingPorts ports) : p_(std::move(ports)) {}

    // Index 1 forward, 0 back; any other index only replays sound and board.
    // Returns whether anything happened (false at an end).
    bool step(int index);

    // The sound file for stepping onto a row, if any.
    std::optional<QString> soundFor(int row) const;

  private:
    SteppingPorts p_;
};
