#pragma once

#include <memory>

#include "platform/Services.h"

class QMessageBox;

class SystemClock : public Clock {
  public:
    QDateTime now() const override;
};

class QtMessageBoxes : public MessageBoxes {
  public:
    // The application's title, for boxes without one, is the executable's name.
    explicit QtMessageBoxes(const AppInfo& app) : app_(app) {}
    Result show(QWidget* owner, const QString& text, const QString& title, Buttons buttons,
                Icon icon) override;
    // The box that show() runs, ready to be shown.
    std::unique_ptr<QMessageBox> makeBox(QWidget* owner, const QString& text, const QString& title,
                                         Buttons buttons, Icon icon) const;

  private:
    const AppInfo& app_;
};

class EventLoopWaiter : public Waiter {
  public:
    void waitMs(int milliseconds) override;
    void after(int milliseconds, QObject* context, std::function<void()> then) override;
};

class ProcessAppInfo : public AppInfo {
  public:
    QString executableName() const override;
    QString executableFolder() const override;
};

// Our own Qt dialogs in the place of the helper library's.
class QtHelperDialogs : public HelperDialogs {
  public:
    int editDigitFormat(QWidget* owner, int16_t digits, int16_t& zeroMode, int16_t& shift,
                        int16_t& fillZero) override;
    void showInformation(QWidget* owner, int kind, const QString& text) override;
};

// The real services, owned by the composition root.
class RealServices {
  public:
    Services ports() { return {clock_, messages_, waiter_, app_, dialogs_}; }

  private:
    SystemClock clock_;
    ProcessAppInfo app_;
    QtMessageBoxes messages_{app_};
    EventLoopWaiter waiter_;
    QtHelperDialogs dialogs_;
};
