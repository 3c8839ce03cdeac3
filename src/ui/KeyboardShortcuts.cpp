/*
 * Turns key presses on a chosen set of windows into button actions. The event filter passes each
 * press to handle(), which looks the key up with targetFor(), checks the receiving window and any
 * modal box, and then calls the act_ callback. keyNames() gives the tooltip text for the same
 * table, so a key added to one switch needs its name in the other.
 */
#include "ui/KeyboardShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyboardShortcuts::KeyboardShortcuts(QList<QWidget*> windows, std::function<void(Target)> act,
                                     QObject* parent)
    : QObject(parent), windows_(std::move(windows)), act_(std::move(act)) {}

KeyboardShortcuts::Target KeyboardShortcuts::targetFor(int key, Qt::KeyboardModifiers modifiers) {
    // Shift and the keypad flag are let through: "*" and "+" need Shift on many layouts, and
    // keypad digits arrive with KeypadModifier set.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return Target::None;
    // Relies on the digits running in order in both enums. Key_7 lies 7 past Key_0 and Digit0 is
    // 1, so the sum is 8, which is Digit7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<Target>(static_cast<int>(Target::Digit0) + (key - Qt::Key_0));
    switch (key) {
        case Qt::Key_Slash:
            return Target::RouteKey;
        case Qt::Key_Asterisk:
            return Target::SectionKey;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Target::Reset;
        case Qt::Key_Right:
        case Qt::Key_Plus:
        case Qt::Key_Space:
            return Target::Forward;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            return Target::Back;
        case Qt::Key_N:
        case Qt::Key_PageDown:
            return Target::AnnounceNext;
        case Qt::Key_PageUp:
            return Target::AnnounceBack;
        case Qt::Key_Period:
            return Target::AnnounceStop;
        case Qt::Key_C:
            return Target::DisplayClear;
        case Qt::Key_F5:
            return Target::BacklightOff;
        case Qt::Key_F6:
            return Target::BacklightOn1;
        case Qt::Key_F7:
            return Target::BacklightOn2;
        case Qt::Key_R:
        case Qt::Key_Pause:
            return Target::RideStartPause;
        case Qt::Key_B:
            return Target::StopRequest;
        case Qt::Key_D:
            return Target::Doors;
        default:
            return Target::None;
    }
}

QString KeyboardShortcuts::keyNames(Target target) {
    switch (target) {
        case Target::None:
            return {};
        case Target::RouteKey:
            return QStringLiteral("キー： /");
        case Target::SectionKey:
            return QStringLiteral("キー： *");
        case Target::Reset:
            return QStringLiteral("キー： Enter");
        case Target::Forward:
            return QStringLiteral("キー： → + スペース");
        case Target::Back:
            return QStringLiteral("キー： ← -");
        case Target::AnnounceNext:
            return QStringLiteral("キー： N PageDown");
        case Target::AnnounceBack:
            return QStringLiteral("キー： PageUp");
        case Target::AnnounceStop:
            return QStringLiteral("キー： .");
        case Target::DisplayClear:
            return QStringLiteral("キー： C");
        case Target::BacklightOff:
            return QStringLiteral("キー： F5");
        case Target::BacklightOn1:
            return QStringLiteral("キー： F6");
        case Target::BacklightOn2:
            return QStringLiteral("キー： F7");
        case Target::RideStartPause:
            return QStringLiteral("キー： R Pause");
        case Target::StopRequest:
            return QStringLiteral("キー： B");
        case Target::Doors:
            return QStringLiteral("キー： D");
        // Digits come here: Digit7 is 8, less Digit0's 1, which gives the text for key 7.
        default:
            return QStringLiteral("キー： %1")
                .arg(static_cast<int>(target) - static_cast<int>(Target::Digit0));
    }
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) return handle(watched, static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

// True swallows the press, so the focused widget never sees it; false lets it go on as if there
// were no shortcut.
bool KeyboardShortcuts::handle(QObject* watched, QKeyEvent* event) {
    const Target target = targetFor(event->key(), event->modifiers());
    if (target == Target::None) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // window() maps a child to its top-level window, so the list has to hold top-level windows. A
    // receiver that is not a widget fails the cast and is passed over.
    if (!widget || !windows_.contains(widget->window())) return false;
    // While a modal box is open the key goes to that box untouched.
    if (QApplication::activeModalWidget()) return false;
    // One press, one action: a held key does not repeat it.
    if (event->isAutoRepeat()) return true;
    // The press counts as handled even if the callback is empty or finds nothing to do.
    if (act_) act_(target);
    return true;
}
