#pragma once

#include <QRect>
#include <QString>
#include <utility>

#include "widgets/DigitRow.h"

class QWidget;

// A digit row painted by the board itself (no widget of its own): where it
// stands in the board, whether it is shown, and its name for tests and
// assistive tools.
class BoardDigits : public DigitRow {
  public:
    BoardDigits(QWidget& board, QString name) : board_(board), name_(std::move(name)) {}

    const QString& objectName() const { return name_; }
    QPoint pos() const { return pos_; }
    void moveTo(QPoint topLeft);
    // Stands at a place of the window's pixels; the designed size is that size over the zoom.
    void setGeometry(const QRect& place);
    // The designed size times the zoom, at pos().
    QRect geometry() const;
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    void hide() { setHidden(true); }

  protected:
    void redrawn() override;
    void resizeTo(QSize designed) override;
    QWidget* dialogOwner() override { return &board_; }

  private:
    QWidget& board_;
    QString name_;
    QPoint pos_;
    bool hidden_ = false;
};
