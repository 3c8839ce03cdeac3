// What the voice settings dialog edits, without the dialog.
#include <gtest/gtest.h>

#include "platform/VoiceSettingsEdit.h"

namespace {
using Edit = VoiceSettingsEdit;
// Each choice pairs the name stored in the settings with the label to show.
const std::vector<Edit::Choice> kVoices = {
    {"a", "女性（標準）"}, {"b", "男性"}, {"espeak-ng", "espeak-ng"}};
}  // namespace

TEST(VoiceSettingsEdit, StartsInsideTheRangesOnTheVoiceGivenOrTheFirst) {
    struct Case {
        VoiceSettings initial;
        std::vector<Edit::Choice> voices;
        int index;
        VoiceSettings shown;
    };
    // Rate is held to 80 to 450, pitch to 0 to 99 and volume to 0 to 200. An unknown voice falls
    // back to the first, and an empty list gives index -1 and an empty name.
    const Case cases[] = {
        {{200, 60, 80, "b"}, kVoices, 1, {200, 60, 80, "b"}},
        {{10, 500, -5, "gone"}, kVoices, 0, {80, 99, 0, "a"}},
        {{460, -1, 201, "b"}, {}, -1, {450, 0, 200, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial.name.toStdString());
        const Edit edit(c.initial, c.voices);
        EXPECT_EQ(edit.voiceIndex(), c.index);
        EXPECT_EQ(edit.settings(), c.shown);
    }
}

TEST(VoiceSettingsEdit, InputIsHeldInItsRangeAndEachValueGoesBackToItsStandard) {
    Edit edit({200, 60, 80, "b"}, kVoices);
    int changed = 0;
    edit.setChangeListener([&] { ++changed; });
    edit.setValue(Edit::Pitch, 30);
    edit.chooseVoice(0);
    EXPECT_EQ(edit.settings(), (VoiceSettings{200, 30, 80, "a"}));
    EXPECT_EQ(changed, 2);
    // Past the ends: held at them.
    edit.setValue(Edit::Rate, 1000);
    edit.setValue(Edit::Volume, -3);
    EXPECT_EQ(edit.settings(), (VoiceSettings{450, 30, 0, "a"}));
    // Nothing changes: no redraw.
    changed = 0;
    // 451 is held to 450, which is already set, so the listener stays quiet. Voice 0 is already
    // chosen, and 3 and -1 lie outside the three voices.
    edit.setValue(Edit::Rate, 451);
    edit.chooseVoice(0);
    edit.chooseVoice(3);
    edit.chooseVoice(-1);
    EXPECT_EQ(changed, 0);
    for (Edit::Value v : {Edit::Rate, Edit::Pitch, Edit::Volume}) edit.setStandard(v);
    EXPECT_EQ(edit.settings(),
              (VoiceSettings{VoiceSettings::kDefaultRate, VoiceSettings::kDefaultPitch,
                             VoiceSettings::kDefaultVolume, "a"}));
    edit.setMessage("この声は使えません");
    EXPECT_EQ(edit.message(), "この声は使えません");
    // Three values returned to their standards plus one new message make four calls. This count
    // needs each standard to differ from the 450, 30 and 0 set before.
    EXPECT_EQ(changed, 4);
}
