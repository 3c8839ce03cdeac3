#pragma once

#include <QObject>

#include "core/BoardStyle.h"

class QActionGroup;
class QMenu;

// The "表示スタイル" entries of the board's menu: one checkable entry a look.
class BoardStyleMenu : public QObject {
    Q_OBJECT
  public:
    // Adds the entries to the menu as a submenu of its own.
    explicit BoardStyleMenu(QMenu& menu);

    QMenu* menu() const { return menu_; }
    // Checks the look's entry; no signal.
    void setChecked(BoardStyle::Id id);

  signals:
    void chosen(BoardStyle::Id id);

  private:
    QMenu* menu_ = nullptr;
    QActionGroup* group_ = nullptr;
};
