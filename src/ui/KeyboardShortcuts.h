#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Application-wide keys for the operator's buttons. A key runs the action of
// its button, as a click does: nothing happens while the button is disabled,
// hidden behind the other entry panel, or while a modal box is open.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
  public:
    enum class Target {
        None,
        Digit0,  // Digit0 + n is the digit key n
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        RouteKey,      // "系統"
        SectionKey,    // "区間"
        Reset,         // the front panel's "リセット"
        Forward,       // "データ送り"
        Back,          // "データ戻し"
        AnnounceNext,  // the announcements' "送り"
        AnnounceBack,  // "戻し"
        AnnounceStop,  // "■"
        DisplayClear,  // "表示消去"
        BacklightOff,  // "OFF", "ON1", "ON2"
        BacklightOn1,
        BacklightOn2,
        RideStartPause,  // the ride's start, pause and resume
        StopRequest,     // "降車ボタン"
        Doors,           // the front door
    };

    // Which button a key stands for: digits of the main row and of the
    // keypad, "/" 系統, "*" 区間, Enter reset, Right/"+"/Space forward,
    // Left/"-" back; N/PageDown, PageUp and "." the announcements' 送り, 戻し
    // and ■; C display clear; F5, F6, F7 the backlight; R or Pause the ride;
    // B the stop button; D the doors. Keys held with Ctrl, Alt or Meta stand
    // for none.
    static Target targetFor(int key, Qt::KeyboardModifiers modifiers);
    // The key names for the buttons' tooltips.
    static QString keyNames(Target target);

    // act runs the action a target stands for now, if any; only key presses
    // sent to one of the given windows are taken.
    KeyboardShortcuts(QList<QWidget*> windows, std::function<void(Target)> act,
                      QObject* parent = nullptr);

    void addWindow(QWidget* window) { windows_.append(window); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool handle(QObject* watched, QKeyEvent* event);

    QList<QWidget*> windows_;
    std::function<void(Target)> act_;
};
