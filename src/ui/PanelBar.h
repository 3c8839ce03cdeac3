#pragma once

#include <QWidget>
#include <functional>

class BoardWindow;
class QPushButton;

// A small bar on the full-screen board that brings the control panel back
// above it: a window manager may stack a focused full-screen window over its
// own tool windows, and the panel must never be out of reach. Hidden while the
// board is not full screen.
class PanelBar : public QWidget {
    Q_OBJECT
  public:
    PanelBar(BoardWindow& board, std::function<void()> showPanel);

  private:
    void follow();

    QPushButton* showPanel_ = nullptr;
    BoardWindow& board_;
};
