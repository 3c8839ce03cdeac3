#include "ui/IdlePixelRepaint.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

IdlePixelRepaint::IdlePixelRepaint(QWidget& widget, std::function<QRect()> pixel)
    : widget_(widget),
      pixel_(std::move(pixel)),
      wanted_(QGuiApplication::platformName() == QLatin1String("xcb")) {}

void IdlePixelRepaint::schedule() {
    if (!wanted_ || scheduled_) return;
    scheduled_ = true;
    // After the loop has shown what is painted now, not within this pass.
    QTimer::singleShot(0, &widget_, [this] {
        scheduled_ = false;
        if (widget_.isVisible()) widget_.update(pixel_());
    });
}
