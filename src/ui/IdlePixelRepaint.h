#pragma once

#include <QRect>
#include <functional>

class QWidget;

// On X11, Qt's shared-memory backing store waits for the display server (a
// round trip) before painting over pixels it last handed it. Repainting, once
// the loop is idle, one pixel of the window that no part covers takes that
// wait then, so that the next real update finds none.
class IdlePixelRepaint {
  public:
    // pixel: asked for anew each time, since the widget's size may change.
    IdlePixelRepaint(QWidget& widget, std::function<QRect()> pixel);

    // Only X11's backing store waits so; elsewhere schedule() does nothing.
    bool wanted() const { return wanted_; }
    QRect pixel() const { return pixel_(); }
    // After a paint; however often it is asked, the pixel is repainted once.
    void schedule();

  private:
    QWidget& widget_;
    std::function<QRect()> pixel_;
    bool wanted_ = false;
    bool scheduled_ = false;
};
