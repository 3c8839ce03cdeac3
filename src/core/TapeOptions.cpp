/*
 * Copies the announcement options into one snapshot and picks the sound for a flag from it, so
 * later option changes do not affect that choice.
 */
#include "core/TapeOptions.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"

TapeSoundOptions tapeSoundOptions(const OptionsModel& options) {
    TapeSoundOptions t;
    t.alwaysFirstSound = options.get(opt::announceSoundRule) == opt::SoundRule::Always;
    t.waitForSound = options.get(opt::announceSoundWait) == opt::SoundWait::ToEnd;
    // The order matters: flags 1 to 3 are used directly as indexes, and index 0 is the
    // always-played sound.
    t.files = {options.get(opt::announceFirstSound), options.get(opt::announceSound1),
               options.get(opt::announceSound2), options.get(opt::announceSound3)};
    return t;
}

QString soundForFlag(const TapeSoundOptions& options, int16_t flag) {
    return flag >= 1 && flag <= 3 ? options.files[size_t(flag)] : QString();
}

QString soundForward(const TapeSoundOptions& options, int16_t flag) {
    return options.alwaysFirstSound ? options.files[0] : soundForFlag(options, flag);
}
