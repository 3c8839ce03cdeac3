#pragma once

#include <QWidget>

#include "widgets/DigitRow.h"

// A digit row as a control of its own: a child widget of the designed size
// times its zoom that raises doubleClicked when double-clicked.
class SevenSegmentGroup : public QWidget, public DigitRow {
    Q_OBJECT
  public:
    explicit SevenSegmentGroup(QWidget* parent = nullptr);
    ~SevenSegmentGroup() override;

    // The id of the window the group draws in. Asking creates nothing: a
    // group is not a native window of its own (60 of them would be 60 X
    // windows), so this is its top-level window's id, 0 until that exists.
    WId windowId() const { return internalWinId() ? internalWinId() : window()->internalWinId(); }

    // The widget's own size divided by its zoom.
    QSize designSize() const override;

  signals:
    void doubleClicked();

  protected:
    void redrawn() override { update(); }
    void resizeTo(QSize designed) override;
    QWidget* dialogOwner() override { return this; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
