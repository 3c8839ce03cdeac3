/*
 * Builds the submenu of board looks and reports the user's choice through chosen(). The action
 * group keeps one entry checked at a time.
 */
#include "ui/BoardStyleMenu.h"

#include <QActionGroup>
#include <QMenu>

BoardStyleMenu::BoardStyleMenu(QMenu& menu) : QObject(&menu) {
    menu_ = menu.addMenu(QStringLiteral("表示スタイル"));
    menu_->setObjectName(QStringLiteral("styleMenu"));
    group_ = new QActionGroup(this);
    for (const BoardStyle& style : BoardStyles::all()) {
        QAction* a = menu_->addAction(style.displayName());
        a->setCheckable(true);
        a->setData(static_cast<int>(style.id));
        group_->addAction(a);
        // Copied so that the handler owns its value after the loop.
        const BoardStyle::Id id = style.id;
        connect(a, &QAction::triggered, this, [this, id] { emit chosen(id); });
    }
    setChecked(BoardStyle::Id::Standard);
}

void BoardStyleMenu::setChecked(BoardStyle::Id id) {
    // Checking an entry from code does not raise triggered, so chosen() stays silent.
    for (QAction* a : group_->actions()) a->setChecked(a->data().toInt() == static_cast<int>(id));
}
