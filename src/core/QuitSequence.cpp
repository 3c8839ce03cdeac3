/*
 * Asks the operator to confirm the end of the program and, as a separate call, runs the ending
 * steps one after another.
 */
#include "core/QuitSequence.h"

#include "platform/Ports.h"

bool confirmQuit(QWidget* owner, MessageBoxes& messages) {
    return messages.show(owner, QStringLiteral("ミルネアを終了しますか？"),
                         QStringLiteral("ミルネアの終了確認"), MessageBoxes::Buttons::YesNo,
                         MessageBoxes::Icon::Question) == MessageBoxes::Result::Yes;
}

void runQuitSteps(const QuitSteps& steps) {
    // The list holds pointers, so no step is copied.
    for (const auto* step : {&steps.blankStrip, &steps.closeAllSounds, &steps.releaseSpeech,
                             &steps.saveSettings, &steps.endProgram})
        if (*step) (*step)();
}
