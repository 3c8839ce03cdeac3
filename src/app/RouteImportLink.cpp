/*
 * Puts the import entry at the head of the board's context menu and opens the import dialog over
 * whichever window asked for it. The menu action and a watched options dialog both end in open, so
 * the two share a single dialog pointer.
 */
#include "app/RouteImportLink.h"

#include <QAction>
#include <QMenu>

#include "ui/BoardWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/RouteImportDialog.h"

RouteImportLink::RouteImportLink(BoardWindow& board, const OptionsModel& options,
                                 MessageBoxes& messages, std::function<void(int)> setRoute)
    : options_(options), messages_(messages), setRoute_(std::move(setRoute)) {
    QMenu* menu = board.contextMenu();
    action_ = new QAction(QStringLiteral("路線データの取り込み…"), menu);
    action_->setObjectName(QStringLiteral("routeImportAction"));
    // On an empty menu value(0) is null and the action is simply appended. Afterwards the new
    // action is entry 0, so value(1) is the former first entry and the separator falls between the
    // two.
    menu->insertAction(menu->actions().value(0), action_);
    menu->insertSeparator(menu->actions().value(1));
    connect(action_, &QAction::triggered, this, [this, &board] { open(&board); });
}

void RouteImportLink::watch(OptionsDialog& optionDialog) {
    connect(&optionDialog, &OptionsDialog::routeImportRequested, this,
            [this, &optionDialog] { open(&optionDialog); });
}

RouteImportDialog* RouteImportLink::dialog() const { return dialog_; }

RouteImportDialog* RouteImportLink::open(QWidget* owner) {
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return dialog_;
    }
    dialog_ = new RouteImportDialog({options_, messages_, setRoute_, {}}, owner);
    // Deletion on close also clears the QPointer, so the next open builds a new dialog instead of
    // raising a dead one.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->open();
    return dialog_;
}
