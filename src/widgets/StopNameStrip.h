#pragma once

#include <QWidget>
#include <memory>

#include "widgets/DotStrip.h"

// The stop-name strip as a control of its own: a child widget of the
// designed size times its zoom.
class StopNameStrip : public QWidget, public DotStrip {
    Q_OBJECT
  public:
    explicit StopNameStrip(QWidget* parent = nullptr);
    // With a given time source and glyph source (tests, measurements).
    StopNameStrip(std::unique_ptr<ScrollClock> clock, GlyphSource& glyphs,
                  QWidget* parent = nullptr);
    ~StopNameStrip() override;

    // The widget's own size divided by its zoom.
    QSize designSize() const override;
    // The strip's look, not the widget's style.
    using DotStrip::setStyle;
    using DotStrip::style;

  signals:
    // A property changed (for the container's saved property set).
    void propertyChanged(const QString& name);

  protected:
    void redrawn(const QRect& area) override { update(area); }
    void resizeTo(QSize designed) override;
    void onPropertyChanged(const QString& name) override { emit propertyChanged(name); }

    void paintEvent(QPaintEvent* event) override;
};
