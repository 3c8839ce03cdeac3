/*
 * Keeps the chosen look, the menu's check mark, the options and the board in step, and tells
 * listeners last.
 */
#include "app/BoardStyleLink.h"

#include "settings/ApplyOptions.h"
#include "ui/BoardStyleMenu.h"
#include "ui/BoardStyleView.h"
#include "ui/BoardWindow.h"

BoardStyleLink::BoardStyleLink(Ports ports) : QObject(&ports.board), p_(std::move(ports)) {
    menu_ = new BoardStyleMenu(*p_.board.contextMenu());
    connect(menu_, &BoardStyleMenu::chosen, this, &BoardStyleLink::choose);
}

void BoardStyleLink::start() {
    current_ = BoardStyles::load(p_.path);
    menu_->setChecked(current_);
    BoardStyleView::show(p_.board, BoardStyles::of(current_));
    emit changed(current_);
}

void BoardStyleLink::choose(BoardStyle::Id id) {
    current_ = id;
    menu_->setChecked(id);
    const BoardStyle& style = BoardStyles::of(id);
    // The colours must be in the options before applyOptions, which works from them.
    style.writeColours(p_.options);
    ApplyOptions::applyOptions(p_.options, p_.look, p_.backlight);
    BoardStyleView::show(p_.board, style);
    // A failed save is only reported; the look stays chosen and shown.
    if (!p_.path.isEmpty() && !BoardStyles::save(p_.path, id) && p_.notSaved) p_.notSaved(p_.path);
    emit changed(id);
}
