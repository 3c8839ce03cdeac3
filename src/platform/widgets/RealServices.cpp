/*
 * Implements the clock, message box, waiting and application information services on top of Qt.
 * Message boxes are built in one step and run modally in another, and take their default title
 * from the application information. Waiting runs the event loop instead of blocking the thread, so
 * timers and repaints go on meanwhile.
 */
#include "platform/widgets/RealServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "platform/widgets/QtTranslations.h"

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

std::unique_ptr<QMessageBox> QtMessageBoxes::makeBox(QWidget* owner, const QString& text,
                                                     const QString& title, Buttons buttons,
                                                     Icon icon) const {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setText(text);
    box->setWindowTitle(title.isEmpty() ? app_.executableName() : title);
    switch (icon) {
        case Icon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Question:
            box->setIcon(QMessageBox::Question);
            break;
        case Icon::Error:
            box->setIcon(QMessageBox::Critical);
            break;
        case Icon::Information:
            box->setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box->setIcon(QMessageBox::Warning);
            break;
    }
    if (buttons == Buttons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter is also the panel's reset key: a stray press must not say Yes.
        box->setDefaultButton(QMessageBox::No);
        // Escape or closing the box therefore answers No as well.
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    // This has to follow setStandardButtons, since only buttons the box already has can be given a
    // text.
    QtTranslations::ensureJapaneseButtons(*box);
    return box;
}

MessageBoxes::Result QtMessageBoxes::show(QWidget* owner, const QString& text, const QString& title,
                                          Buttons buttons, Icon icon) {
    const std::unique_ptr<QMessageBox> box = makeBox(owner, text, title, buttons, icon);
    const int answer = box->exec();
    if (buttons == Buttons::YesNo) return answer == QMessageBox::Yes ? Result::Yes : Result::No;
    return Result::Ok;
}

void EventLoopWaiter::waitMs(int milliseconds) {
    // With nothing to wait for, one pass still delivers what is pending. User input is held back
    // here and in the loop below, so no click or key press is handled in the middle of the
    // caller's work; it stays queued for later.
    if (milliseconds <= 0) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop loop;
    // The loop is the timer's context as well as its target, so the timer cannot fire into a loop
    // that is gone.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void EventLoopWaiter::after(int milliseconds, QObject* context, std::function<void()> then) {
    // A negative delay counts as 0, and even then the callback runs from the event loop, not
    // inside this call. It is dropped if the context is destroyed first.
    QTimer::singleShot(std::max(milliseconds, 0), context, std::move(then));
}

QString ProcessAppInfo::executableName() const {
    const QString path = QCoreApplication::applicationFilePath();
    // Only the last suffix is removed: "a.b.exe" gives "a.b".
    return path.isEmpty() ? QStringLiteral("386") : QFileInfo(path).completeBaseName();
}

QString ProcessAppInfo::executableFolder() const { return QCoreApplication::applicationDirPath(); }
