/*
 * Builds a submenu that steers the ride and edits its settings in place. Ride actions call the
 * ride directly, except for the start, which goes through a port. A chosen setting is written to
 * the shared RideSettings first and then reported through changed. refresh() brings captions,
 * enabled states and check marks in line with the ride and the settings, using one stored
 * refresher for each choice menu. The ride and the settings are held by reference and must outlive
 * this object.
 */
#include "ui/RideMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "ui/KeyboardShortcuts.h"

// Owned by the parent menu, so it is deleted together with it.
RideMenu::RideMenu(QMenu* parentMenu, Ports ports) : QObject(parentMenu), p_(std::move(ports)) {
    menu_ = parentMenu->addMenu(QStringLiteral("運行"));
    menu_->setObjectName(QStringLiteral("rideMenu"));
    start_ = menu_->addAction(QStringLiteral("運行開始（いまの停留所から）"));
    pause_ = menu_->addAction(QStringLiteral("一時停止"));
    end_ = menu_->addAction(QStringLiteral("運行終了"));
    connect(start_, &QAction::triggered, this, [this] {
        if (p_.start) p_.start();
    });
    connect(pause_, &QAction::triggered, this, [this] {
        // Decided by the state at the moment of the click, not by the caption, so the one action
        // serves for both pausing and resuming.
        if (p_.ride.state() == Ride::State::Paused)
            p_.ride.resume();
        else
            p_.ride.pause();
    });
    connect(end_, &QAction::triggered, this, [this] { p_.ride.stop(); });
    menu_->addSeparator();

    // The settings already hold the new value when this runs, so the callback can save or apply
    // them as they are.
    const auto changed = [this] {
        if (p_.changed) p_.changed();
    };
    // choiceMenu() deals in plain ints, so the clocking enum is cast on the way in and back on the
    // way out.
    choiceMenu(
        QStringLiteral("進め方"),
        {{QStringLiteral("時刻表（系統番号tt.csv）"), int(Ride::Clocking::Timetable)},
         {QStringLiteral("一定の間隔"), int(Ride::Clocking::Interval)},
         {QStringLiteral("運転士の操作"), int(Ride::Clocking::Operator)}},
        [this] { return int(p_.settings.clocking); },
        [this, changed](int v) {
            p_.settings.clocking = Ride::Clocking(v);
            changed();
        });
    QList<std::pair<QString, int>> intervals, scales;
    for (int s : kIntervals) intervals.append({QStringLiteral("%1 秒").arg(s), s});
    for (int s : kScales) scales.append({QStringLiteral("×%1").arg(s), s});
    choiceMenu(
        QStringLiteral("停留所の間"), intervals, [this] { return p_.settings.intervalS; },
        [this, changed](int v) {
            p_.settings.intervalS = v;
            changed();
        });
    choiceMenu(
        QStringLiteral("速さ"), scales, [this] { return p_.settings.timeScale; },
        [this, changed](int v) {
            p_.settings.timeScale = v;
            changed();
        });
    menu_->addSeparator();
    QAction* request = menu_->addAction(QStringLiteral("降車ボタン"));
    QAction* doors = menu_->addAction(QStringLiteral("扉の開閉"));
    connect(request, &QAction::triggered, this, [this] { p_.ride.requestStop(); });
    connect(doors, &QAction::triggered, this, [this] { p_.ride.toggleDoors(); });
    menu_->addSeparator();
    // Takes a pointer to a member, so one function serves both sounds and reads the current file
    // at the time of the click.
    const auto soundPicker = [this, changed](const QString& title, QString RideSettings::*field) {
        QAction* a = menu_->addAction(title + QStringLiteral("..."));
        connect(a, &QAction::triggered, this, [this, changed, title, field] {
            if (!p_.pickSound) return;
            const QString file = p_.pickSound(p_.settings.*field, title);
            // A cancelled choice keeps the old sound and does not report a change.
            if (file.isEmpty()) return;
            p_.settings.*field = file;
            changed();
        });
    };
    soundPicker(QStringLiteral("降車ボタンの音"), &RideSettings::stopRequestSound);
    soundPicker(QStringLiteral("扉の音"), &RideSettings::doorSound);

    // Shown as the ride stands whenever the menu opens.
    connect(menu_, &QMenu::aboutToShow, this, &RideMenu::refresh);
    // Keeps the actions handed out by the accessors right while the menu is closed.
    connect(&p_.ride, &Ride::stateChanged, this, &RideMenu::refresh);
    // Comes last because refresh() uses the actions and refreshers made above.
    refresh();
}

QMenu* RideMenu::choiceMenu(const QString& title, const QList<std::pair<QString, int>>& entries,
                            std::function<int()> current, std::function<void(int)> choose) {
    QMenu* m = menu_->addMenu(title);
    // The group makes the entries exclusive, so a click moves the check mark by itself.
    auto* group = new QActionGroup(m);
    for (const auto& [caption, value] : entries) {
        QAction* a = m->addAction(caption);
        a->setCheckable(true);
        a->setData(value);
        group->addAction(a);
        // The value is copied into the lambda under its own name, since C++17 does not let a
        // lambda capture a structured binding directly.
        connect(a, &QAction::triggered, this, [choose, value = value] { choose(value); });
    }
    // Check marks follow the setting, also when it was changed elsewhere. A value that is not on
    // offer, such as an interval of 15 seconds, leaves all entries unchecked. setChecked() does
    // not emit triggered, so choose is not called from here.
    refreshers_.push_back([m, current] {
        for (QAction* a : m->actions()) a->setChecked(a->data().toInt() == current());
    });
    return m;
}

void RideMenu::refresh() {
    const Ride::State s = p_.ride.state();
    const bool riding = s == Ride::State::Running || s == Ride::State::Paused;
    // Start and the pair of pause and end exclude each other. Idle and Finished both count as not
    // riding.
    start_->setEnabled(!riding);
    pause_->setEnabled(riding);
    pause_->setText(s == Ride::State::Paused ? QStringLiteral("再開") : QStringLiteral("一時停止"));
    end_->setEnabled(riding);
    for (const auto& r : refreshers_) r();
}
