#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// A graphical option button whose caption wraps within the button (the page
// and sound-frame buttons); the buttons of one group exclude each other.
class PageButton : public QPushButton {
    Q_OBJECT
  public:
    PageButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A colour button: its face drawn flat in the option's colour (the style's
// gradient would lighten it), inside a frame that contrasts with that colour.
class ColourButton : public QPushButton {
    Q_OBJECT
  public:
    explicit ColourButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    // Black on a light colour, white on a dark one.
    static QColor frameFor(const QColor& face);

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

// The part of a check box's caption after the gap its lists stand in: a click
// on it is a click on the box, as on the caption's first part.
class CaptionTail : public QLabel {
    Q_OBJECT
  public:
    CaptionTail(const QString& text, QAbstractButton& box, QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QAbstractButton& box_;
};
