#pragma once

#include <functional>

class MessageBoxes;
class QWidget;

// The steps of ending the program, run in this order after the operator has
// confirmed; an empty step is skipped.
struct QuitSteps {
    std::function<void()> blankStrip;
    std::function<void()> closeAllSounds;
    std::function<void()> releaseSpeech;
    std::function<void()> saveSettings;
    std::function<void()> endProgram;
};

// Asks "ミルネアを終了しますか？"; true on Yes.
bool confirmQuit(QWidget* owner, MessageBoxes& messages);
void runQuitSteps(const QuitSteps& steps);
