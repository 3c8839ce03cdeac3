/*
 * Runs one BacklightMode through a series of switches and watches its two signals: one comes with
 * each switch, the other only when the mode really changes.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/BacklightMode.h"

namespace {

TEST(BacklightMode, EverySwitchReachesTheBoardAndOnlyAChangeReachesTheButtons) {
    BacklightMode backlight;
    QSignalSpy switched(&backlight, &BacklightMode::switched);
    QSignalSpy changed(&backlight, &BacklightMode::modeChanged);
    EXPECT_EQ(backlight.mode(), 0);  // OFF at start

    struct Step {
        // For index 5 the mode stays 1, yet the switched signal carries the 5 as it was passed.
        int16_t index;
        int16_t modeAfter;
        bool changes;
    };
    // The selected mode again, and an index outside the three modes, still switch.
    const Step steps[] = {{2, 2, true},  {2, 2, false},  {1, 1, true},
                          {5, 1, false}, {-1, 1, false}, {0, 0, true}};
    for (const Step& s : steps) {
        // Both spies are emptied so the counts belong to this step alone.
        switched.clear();
        changed.clear();
        backlight.switchTo(s.index);
        EXPECT_EQ(backlight.mode(), s.modeAfter) << s.index;
        // Must stop here on failure, since first() below needs an entry.
        ASSERT_EQ(switched.size(), 1) << s.index;
        EXPECT_EQ(switched.first().first().value<int16_t>(), s.index);
        EXPECT_EQ(changed.size(), s.changes ? 1 : 0) << s.index;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(backlight.backlightSelected(i), i == s.modeAfter);
    }
}

}  // namespace
