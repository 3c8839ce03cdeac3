#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class QListWidget;

// The control panel's look, set in code: palettes and a few painted controls
// instead of a style sheet, whose polish of every control costs start-up time.
namespace panel_look {

// White captions, greyed when disabled, on the panel's dark surface.
void setDarkSurface(QWidget* surface);
// A digit list: black on white in a grey box.
void setDigitListLook(QListWidget* list);
// A flat box: the entry panels and the backlight frame.
void paintBox(QWidget* widget, const QColor& fill, const QColor& border);

}  // namespace panel_look

// The panel's flat button: a filled rectangle with a thin dark border.
class PanelButton : public QPushButton {
    Q_OBJECT
  public:
    // Keys and mode keys sit 2 pixels inside their place; mode and data
    // buttons are yellow.
    enum class Kind { Plain, Digit, Mode, Data };
    PanelButton(const QString& text, QWidget* parent, Kind kind = Kind::Plain);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind kind_;
};

// A caption with a thin grey box around it.
class BoxedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit BoxedLabel(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A group's thin grey frame with its caption in a gap of the top line.
class PanelGroupBox : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
