#pragma once

#include "sound/mdlK_Tape.h"

class OptionsModel;

// The announcement options as they stand now.
TapeSoundOptions tapeSoundOptions(const OptionsModel& options);
