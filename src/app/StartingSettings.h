#pragma once

#include "settings/SettingsFile.h"

class MessageBoxes;
class OptionsModel;

// A settings file as the program would save it right after its first start,
// with the options given, written without any window: the board's built-in
// cell formats, the panel's start values placed below the board's right end,
// the board at the top left. previewOpen: the panel shows the ticket preview.
// Failures go to messages, as a save's do.
void writeStartingSettings(OptionsModel& options, const settings::SettingsFileLocation& where,
                           MessageBoxes& messages, bool previewOpen);
