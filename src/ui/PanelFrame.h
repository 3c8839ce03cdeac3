#pragma once

#include <QFrame>

// An entry panel's frame. A double-click on its own background (not on a key,
// list or label lying on it) is the panel switch.
class PanelFrame : public QFrame {
    Q_OBJECT
  public:
    using QFrame::QFrame;

  signals:
    void backgroundDoubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
