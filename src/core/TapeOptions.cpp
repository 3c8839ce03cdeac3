#include "core/TapeOptions.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"

TapeSoundOptions tapeSoundOptions(const OptionsModel& options) {
    TapeSoundOptions t;
    t.alwaysFirstSound = options.get(opt::Option2_2);
    t.waitForSound = options.get(opt::Option7_0);
    t.files = {options.get(opt::txtSelectSound_3), options.get(opt::txtSelectSound_4),
               options.get(opt::txtSelectSound_5), options.get(opt::txtSelectSound_6)};
    return t;
}

QString soundForFlag(const TapeSoundOptions& options, int16_t flag) {
    return flag >= 1 && flag <= 3 ? options.files[size_t(flag)] : QString();
}

QString soundForward(const TapeSoundOptions& options, int16_t flag) {
    return options.alwaysFirstSound ? options.files[0] : soundForFlag(options, flag);
}
