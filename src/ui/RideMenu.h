#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/ride/Ride.h"
#include "core/ride/RideSettings.h"

class QAction;
class QMenu;

// The board menu's "運行": start, pause, resume and end a ride; how it runs
// (timetable, a fixed interval, the operator's presses), the interval, the
// time scale; the stop button, the doors and their sounds. The choices are
// the ride settings, handed back through changed.
class RideMenu : public QObject {
    Q_OBJECT
  public:
    static constexpr int kIntervals[] = {1, 5, 10, 20, 30, 60};
    static constexpr int kScales[] = {1, 2, 5, 10, 30, 60};

    struct Ports {
        Ride& ride;
        RideSettings& settings;
        std::function<void()> start;    // a ride with the settings' choices
        std::function<void()> changed;  // the settings were changed
        // A sound file picked by the operator (empty: cancelled).
        std::function<QString(const QString& current, const QString& title)> pickSound;
    };

    RideMenu(QMenu* parentMenu, Ports ports);

    QMenu* menu() const { return menu_; }
    QAction* startAction() const { return start_; }
    QAction* pauseAction() const { return pause_; }
    QAction* endAction() const { return end_; }

  private:
    void refresh();
    QMenu* choiceMenu(const QString& title, const QList<std::pair<QString, int>>& entries,
                      std::function<int()> current, std::function<void(int)> choose);

    Ports p_;
    QMenu* menu_ = nullptr;
    QAction* start_ = nullptr;
    QAction* pause_ = nullptr;
    QAction* end_ = nullptr;
    std::vector<std::function<void()>> refreshers_;
};
