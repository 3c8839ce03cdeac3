#pragma once

#include <QPushButton>
#include <QRadioButton>

// A graphical option button whose caption wraps within the button (the page
// and sound-frame buttons); the buttons of one parent exclude each other.
class PageButton : public QPushButton {
    Q_OBJECT
  public:
    PageButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// An option button whose long caption wraps over several lines.
class WrappedRadioButton : public QRadioButton {
    Q_OBJECT
  public:
    WrappedRadioButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
