#pragma once

#include <QStringList>
#include <vector>

#include "platform/Ports.h"
#include "platform/Services.h"

// Recording fakes of the platform services. Installing a FakeServices replaces
// the process-wide services for its lifetime.
class FakeClock : public Clock {
  public:
    QDateTime current{QDate(2024, 12, 19), QTime(9, 30, 0)};
    QDateTime now() const override { return current; }
};

class RecordingMessageBoxes : public MessageBoxes {
  public:
    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
    };
    std::vector<Shown> shown;
    Result answer = Result::Ok;  // what the next YesNo box answers

    Result show(QWidget*, const QString& text, const QString& title, Buttons buttons,
                Icon icon) override {
        shown.push_back({text, title, buttons, icon});
        return buttons == Buttons::YesNo ? answer : Result::Ok;
    }
    QStringList texts() const {
        QStringList t;
        for (const auto& s : shown) t << s.text;
        return t;
    }
};

// Waits take no real time; the total asked for is recorded.
class InstantWaiter : public Waiter {
  public:
    std::vector<int> waits;
    int pendingEventRuns = 0;
    void waitMs(int ms) override { waits.push_back(ms); }
    void processPendingEvents() override { ++pendingEventRuns; }
};

class FixedAppInfo : public AppInfo {
  public:
    QString name = QStringLiteral("386");
    QString folder;
    QString executableName() const override { return name; }
    QString executableFolder() const override { return folder; }
};

class ScriptedDialogs : public HelperDialogs {
  public:
    struct Dlg100Answer {
        int result = 0;
        int16_t zeroMode = 0, shift = 0, fillZero = 0;
    };
    Dlg100Answer dlg100;
    int dlg100Calls = 0;
    int16_t lastDigits = 0;
    std::vector<QString> dlg110Texts;

    int Call_dlg100(QWidget*, int16_t digits, int16_t& zeroMode, int16_t& shift,
                    int16_t& fillZero) override {
        ++dlg100Calls;
        lastDigits = digits;
        if (dlg100.result == 1) {
            zeroMode = dlg100.zeroMode;
            shift = dlg100.shift;
            fillZero = dlg100.fillZero;
        }
        return dlg100.result;
    }
    void Call_dlg110(QWidget*, int, const QString& text) override { dlg110Texts.push_back(text); }
};

class FakeServices {
  public:
    FakeClock clock;
    RecordingMessageBoxes messages;
    InstantWaiter waiter;
    FixedAppInfo app;
    ScriptedDialogs dialogs;

    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
};
