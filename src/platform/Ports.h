#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class QObject;
class QWidget;

// Interfaces for everything that blocks or leaves the process. main() wires
// the real ones (Services.h); tests wire recording fakes.

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class MessageBoxes {
  public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Question, Error, Information, Warning };
    enum class Result { Ok, Yes, No };

    virtual ~MessageBoxes() = default;
    // An empty title means the application's title (the executable's name).
    virtual Result show(QWidget* owner, const QString& text, const QString& title = QString(),
                        Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
};

// Waits on the GUI thread. waitMs blocks: windows keep painting and timers
// run, the operator's input waits until the wait is over. after does not
// block: it runs then once the time has passed, unless context has gone.
class Waiter {
  public:
    virtual ~Waiter() = default;
    virtual void waitMs(int milliseconds) = 0;
    virtual void after(int milliseconds, QObject* context, std::function<void()> then) = 0;
};

class AppInfo {
  public:
    virtual ~AppInfo() = default;
    // The executable's file name without extension; it is the board's model number.
    virtual QString executableName() const = 0;
    virtual QString executableFolder() const = 0;
};

// The small dialogs the program asks for: a digit group's format, an information box.
class HelperDialogs {
  public:
    virtual ~HelperDialogs() = default;
    // Digit settings of one digit group; 1 = accepted with the three values edited.
    virtual int editDigitFormat(QWidget* owner, int16_t digits, int16_t& zeroMode, int16_t& shift,
                                int16_t& fillZero) = 0;
    // Information box (the version box); shown until closed.
    virtual void showInformation(QWidget* owner, int kind, const QString& text) = 0;
};
