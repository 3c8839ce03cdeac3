#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/BoardStyle.h"

class BacklightSwitch;
class BoardLook;
class BoardStyleMenu;
class BoardWindow;
class OptionsModel;

// The look of the board: the one kept in its file shown at start, a look
// chosen in the board's menu written into the options, shown and kept.
class BoardStyleLink : public QObject {
    Q_OBJECT
  public:
    struct Ports {
        BoardWindow& board;
        OptionsModel& options;
        BoardLook& look;
        BacklightSwitch& backlight;
        QString path;  // the look file; empty keeps nothing
        std::function<void(const QString& path)> notSaved;
    };
    explicit BoardStyleLink(Ports ports);

    // The kept look's own parts on the board; the colours are the options'.
    void start();
    void choose(BoardStyle::Id id);
    BoardStyle::Id current() const { return current_; }
    const BoardStyle& style() const { return BoardStyles::of(current_); }

  signals:
    // The look shown now, at start and at every choice.
    void changed(BoardStyle::Id id);

  private:
    Ports p_;
    BoardStyleMenu* menu_ = nullptr;
    BoardStyle::Id current_ = BoardStyle::Id::Standard;
};
