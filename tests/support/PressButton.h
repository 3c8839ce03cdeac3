#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>

// How a test presses a button: as a person with the mouse does, or as a screen
// reader does, through the button's first accessible action (Toggle for a
// checkable button, which checks it without a click).
enum class Press { Click, AccessibleAction };

inline void pressButton(QAbstractButton& button, Press how) {
    if (how == Press::Click) {
        button.click();
        return;
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
    QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
    ASSERT_TRUE(actions && !actions->actionNames().isEmpty()) << button.objectName().toStdString();
    actions->doAction(actions->actionNames().first());
}
