#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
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
// When the options say to wait for the stepping sound, the row is shown once
// the sound has ended, from the event loop; the step is pending until then.
class Stepping {
  public:
    enum Direction { Back = 0, Forward = 1 };

    explicit Stepping(SteppingPorts ports) : p_(std::move(ports)) {}

    // Index 1 forward, 0 back; any other index only replays sound and board.
    // Returns whether anything happened (false at an end); shown runs after
    // the board update, at once or when the waited sound has ended.
    bool step(int index, std::function<void()> shown = {});
    // A step waiting for its sound is dropped: its row is never shown.
    void dropPending();

    // The sound file for stepping onto a row, if any.
    std::optional<QString> soundFor(int row) const;

  private:
    SteppingPorts p_;
    // The waited sound's callback lives as long as this; dropPending renews it.
    std::unique_ptr<QObject> pending_ = std::make_unique<QObject>();
};
