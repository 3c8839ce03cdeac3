#pragma once

#include <QRect>
#include <QString>

#include "widgets/DotStrip.h"

class QWidget;

// The stop-name strip painted by the board itself (no widget of its own):
// where it stands in the board and its name for tests and assistive tools.
// A scroll step asks the board to show the strip's inner area alone.
class BoardStrip : public DotStrip {
  public:
    explicit BoardStrip(QWidget& board);

    static QString objectName() { return QStringLiteral("ChimeiCtl"); }
    QPoint pos() const { return pos_; }
    void moveTo(QPoint topLeft);
    // The designed size times the zoom, at pos().
    QRect geometry() const;

  protected:
    void redrawn(const QRect& area) override;
    void resizeTo(QSize designed) override;

  private:
    QWidget& board_;
    QPoint pos_;
};
