#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "platform/Ports.h"
#include "platform/Services.h"

// Recording fakes of the platform services.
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

// Waits take no real time; each one asked for is recorded, and onWait may
// look at the program while it waits. A timed step (after) runs at once,
// unless holdTimed keeps it in timed until runTimed.
class InstantWaiter : public Waiter {
  public:
    std::vector<int> waits;
    std::function<void(int ms)> onWait;
    bool holdTimed = false;
    std::vector<std::function<void()>> timed;
    void waitMs(int ms) override {
        waits.push_back(ms);
        if (onWait) onWait(ms);
    }
    void after(int ms, QObject*, std::function<void()> then) override {
        waitMs(ms);
        if (holdTimed)
            timed.push_back(std::move(then));
        else
            then();
    }
    void runTimed() {
        auto due = std::move(timed);
        timed.clear();
        for (auto& f : due) f();
    }
};

class FixedAppInfo : public AppInfo {
  public:
    QString name = QStringLiteral("386");
    QString folder;
    QString executableName() const override { return name; }
    QString executableFolder() const override { return folder; }
};

// Answers as scripted; `during` runs while a dialog would be open.
class ScriptedDialogs : public HelperDialogs {
  public:
    struct DigitFormatAnswer {
        int result = 0;
        int16_t zeroMode = 0, shift = 0, fillZero = 0;
    };
    DigitFormatAnswer digitFormat;
    bool editsWhenCancelled = false;  // a cancelled dialog may still leave its edits
    int digitFormatCalls = 0;
    int16_t lastDigits = 0;
    std::vector<QString> informationTexts;
    QWidget* lastOwner = nullptr;
    int lastKind = 0;
    std::function<void()> during;

    int editDigitFormat(QWidget* owner, int16_t digits, int16_t& zeroMode, int16_t& shift,
                        int16_t& fillZero) override {
        ++digitFormatCalls;
        lastDigits = digits;
        lastOwner = owner;
        if (during) during();
        if (digitFormat.result == 1 || editsWhenCancelled) {
            zeroMode = digitFormat.zeroMode;
            shift = digitFormat.shift;
            fillZero = digitFormat.fillZero;
        }
        return digitFormat.result;
    }
    void showInformation(QWidget* owner, int kind, const QString& text) override {
        lastOwner = owner;
        lastKind = kind;
        if (during) during();
        informationTexts.push_back(text);
    }
};

// One of each fake, handed to the code under test as its services.
class FakeServices {
  public:
    FakeClock clock;
    RecordingMessageBoxes messages;
    InstantWaiter waiter;
    FixedAppInfo app;
    ScriptedDialogs dialogs;

    Services ports() { return {clock, messages, waiter, app, dialogs}; }
};
