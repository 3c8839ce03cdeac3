#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "ui/RouteImportDialog.h"

class BoardWindow;
class MessageBoxes;
class OptionsModel;
class QAction;
class QWidget;
class OptionsDialog;

// 路線データの取り込み…, from the board's right-click menu and from the
// options dialog's first page: the import dialog over the window it came from,
// the imported route then keyed on the panel.
class RouteImportLink : public QObject {
    Q_OBJECT
  public:
    RouteImportLink(BoardWindow& board, const OptionsModel& options, MessageBoxes& messages,
                    std::function<void(int routeNo)> setRoute);
    // The options dialog's button opens it too, over the dialog.
    void watch(OptionsDialog& optionDialog);

    QAction* menuAction() const { return action_; }
    // Opens the dialog (window-modal, not blocking) over `owner`; one at a time.
    RouteImportDialog* open(QWidget* owner);
    RouteImportDialog* dialog() const;

  private:
    const OptionsModel& options_;
    MessageBoxes& messages_;
    std::function<void(int)> setRoute_;
    QAction* action_ = nullptr;
    QPointer<RouteImportDialog> dialog_;
};
