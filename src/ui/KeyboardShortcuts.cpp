#include "ui/KeyboardShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyboardShortcuts::KeyboardShortcuts(QList<QWidget*> windows, std::function<void(Target)> act,
                                     QObject* parent)
    : QObject(parent), windows_(std::move(windows)), act_(std::move(act)) {}

KeyboardShortcuts::Target KeyboardShortcuts::targetFor(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return Target::None;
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
        default:
            return QStringLiteral("キー： %1")
                .arg(static_cast<int>(target) - static_cast<int>(Target::Digit0));
    }
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) return handle(watched, static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

bool KeyboardShortcuts::handle(QObject* watched, QKeyEvent* event) {
    const Target target = targetFor(event->key(), event->modifiers());
    if (target == Target::None) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !windows_.contains(widget->window())) return false;
    if (QApplication::activeModalWidget()) return false;
    // One press, one action: a held key does not repeat it.
    if (event->isAutoRepeat()) return true;
    if (act_) act_(target);
    return true;
}
