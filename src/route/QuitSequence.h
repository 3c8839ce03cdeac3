#pragma once

#include <functional>

class MessageBoxes;
class QWidget;

// The steps of ending the program, run in this order after the operator has
// confirmed. Steps that later parts of the program bring are plain hooks.
struct QuitSteps {
    std::function<void()> blankStrip;
    std::function<void()> deleteBoardRegion;
    std::function<void()> releaseKeyRegions;
    std::function<void()> closeAllSounds;
    std::function<void()> releaseSpeech;
    std::function<void()> saveIni;
    std::function<void()> endProgram;
};

// Asks "ミルネアを終了しますか？"; true on Yes.
bool confirmQuit(QWidget* owner, MessageBoxes& messages);
void runQuitSteps(const QuitSteps& steps);
