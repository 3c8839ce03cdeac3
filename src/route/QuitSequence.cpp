/*
 * Asks whether to quit and runs the ending steps in a fixed order. The two are separate, so the
 * caller must ask first.
 */
#include "QuitSequence.h"

#include "platform/Services.h"

bool confirmQuit(QWidget* owner) {
    return services().messages->show(owner, QStringLiteral("ミルネアを終了しますか？"),
                                     QStringLiteral("ミルネアの終了確認"),
                                     MessageBoxes::Buttons::YesNo,
                                     MessageBoxes::Icon::Question) == MessageBoxes::Result::Yes;
}

// Unset hooks are skipped, because calling an empty std::function throws.
void runQuitSteps(const QuitSteps& steps) {
    for (const auto* step :
         {&steps.blankStrip, &steps.deleteBoardRegion, &steps.releaseKeyRegions,
          &steps.closeAllSounds, &steps.releaseSpeech, &steps.saveIni, &steps.endProgram})
        if (*step) (*step)();
}
