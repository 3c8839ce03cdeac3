#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "ui/displays/FareBoardChoice.h"

class BoardState;
class BoardWindow;
class DisplayFeed;
class LcdFareBoard;
class NextStopDisplay;
class OptionsModel;
class QAction;
class RouteNames;
class RouteTable;

// The extra displays on the board's state: the feed that makes their facts,
// the next-stop display's window and the LCD fare board over the board
// window, with their entries in the board's menu.
class DisplaysLink : public QObject {
    Q_OBJECT
  public:
    struct Ports {
        const RouteTable& data;
        const OptionsModel& options;
        const BoardState& state;  // what the board shows
        BoardWindow& board;       // where the LCD board and the menu go
        QString choiceFile;       // where the fare board's kind is kept
        // Says that the choice could not be kept.
        std::function<void(const QString& path)> notSaved;
    };
    explicit DisplaysLink(Ports ports);
    ~DisplaysLink() override;

    DisplayFeed& feed() { return *feed_; }
    NextStopDisplay& nextStop() { return *nextStop_; }
    LcdFareBoard& lcdBoard() { return *lcd_; }

    void showNextStop(bool shown);
    FareBoardKind fareBoard() const { return kind_; }
    // Shown at once; `keep` writes the choice to its file.
    void setFareBoard(FareBoardKind kind, bool keep = true);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenu();

    Ports p_;
    std::unique_ptr<RouteNames> names_;
    std::unique_ptr<DisplayFeed> feed_;
    std::unique_ptr<NextStopDisplay> nextStop_;
    LcdFareBoard* lcd_ = nullptr;  // a child of the board
    QAction* nextStopAction_ = nullptr;
    QAction* ledAction_ = nullptr;
    QAction* lcdAction_ = nullptr;
    FareBoardKind kind_ = FareBoardKind::Led;
};
