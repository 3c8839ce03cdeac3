/*
 * Copies the announcement settings out of the options model; files[0] to files[3] come from
 * txtSelectSound(3) to txtSelectSound(6).
 */
#include "TapeOptions.h"

#include "settings/OptionsModel.h"

TapeSoundOptions tapeSoundOptions(const OptionsModel& options) {
    TapeSoundOptions t;
    t.alwaysFirstSound = options.isSelected("Option2(2)");
    t.waitForSound = options.isSelected("Option7(0)");
    for (int i = 0; i < 4; ++i)
        t.files[size_t(i)] = options.text(QStringLiteral("txtSelectSound(%1)").arg(i + 3));
    return t;
}
