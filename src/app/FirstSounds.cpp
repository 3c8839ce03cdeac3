#include "app/FirstSounds.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "sound/SoundChannels.h"

void warmFirstSounds(SoundChannels& sound, const OptionsModel& options) {
    // The route-setting sound is left out: the lamp test follows it, and its
    // channel is the keys' own, already warm.
    sound.warm(SoundChannel::Keys, options.get(opt::keySound));
    for (const opt::TextKey* k : {&opt::steppingSound, &opt::steppingSound1,
                                  &opt::steppingSound2, &opt::steppingSound3})
        if (!options.get(*k).isEmpty()) {
            sound.warm(SoundChannel::Stepping, options.get(*k));
            break;
        }
}
