#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;

// Puts a window's frame at the screen's bottom right corner. A window
// manager adds the frame only after the window is shown, so the window is
// placed again whenever its frame's size changes, until someone else moves it
// (the operator, or a position restored from the settings).
class CornerPlacement : public QObject {
  public:
    explicit CornerPlacement(QWidget* window);

    void place();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    QSize placedFrame_;
    QPoint placedAt_;
    bool following_ = false;
    bool rechecksPlanned_ = false;
};
