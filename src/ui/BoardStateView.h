#pragma once

#include <QObject>

class BoardState;
class BoardWindow;

// Draws a board state on the board window's widgets: each cell, label, the
// strip and the clock as its signals say, and nothing else. The state's
// present formats and scroll are taken at once; values are drawn from their
// next write on.
class BoardStateView : public QObject {
    Q_OBJECT
  public:
    BoardStateView(const BoardState& state, BoardWindow& board);

  private:
    void drawCell(int cell);
    void formatCell(int cell);
    void showLabel(int index);

    const BoardState& state_;
    BoardWindow& board_;
};
