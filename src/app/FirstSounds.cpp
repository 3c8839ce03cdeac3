#include "app/FirstSounds.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "sound/SoundChannels.h"

void warmFirstSounds(SoundChannels& sound, const OptionsModel& options) {
    // The route-setting sound is left out: the lamp test follows it, and its
    // channel is the keys' own, already warm.
    sound.warm(SoundChannel::Keys, options.get(opt::txtSelectSound_1));
    for (const opt::TextKey* k : {&opt::txtSelectSound_7, &opt::txtSelectSound_8,
                                  &opt::txtSelectSound_9, &opt::txtSelectSound_10})
        if (!options.get(*k).isEmpty()) {
            sound.warm(SoundChannel::Stepping, options.get(*k));
            break;
        }
}
