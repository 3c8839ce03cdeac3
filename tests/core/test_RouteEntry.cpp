/*
 * Presses keypad keys on a route and section entry and compares both displays, the target of the
 * next digit and the sounds played. Digits gather in one display at a time, and the two mode keys
 * choose which. The fixture's options and recording sound serve both its own entry and the fresh
 * ones built by the table test, so the sound files set in its constructor apply to both. List
 * clicks and the switch between two panels are checked on the same object.
 */
#include <gtest/gtest.h>

#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "support/RecordingFakes.h"
#include "support/TestServices.h"

namespace {

constexpr int R = RouteEntry::kRouteKey;
constexpr int S = RouteEntry::kSectionKey;

struct RouteEntryTest : ::testing::Test {
    FakeServices fakes;
    OptionsModel options{fakes.clock};
    RecordingSound sound;
    RouteEntry entry{options, sound};
    RouteEntryTest() {
        options.set(opt::routeSetSound, "set.wav");
        options.set(opt::keySound, "key.wav");
    }
};

TEST_F(RouteEntryTest, KeySequencesFillTheDisplays) {
    struct Case {
        std::vector<int> keys;
        QString route, section;
        bool digitsToRoute;
    };
    // In the fourth case R, 4, 5 makes route 45, S turns the digits to the section, 6 lands there,
    // and the last R empties the route but keeps section 6.
    const Case cases[] = {
        {{1, 2}, "", "12", false},                   // start-up: digits go to the section
        {{R, 0, 0, 0, 1, 2, 3}, "00012", "", true},  // sixth digit ignored
        {{S, 1, 2, 3, 4}, "", "123", false},         // fourth digit ignored
        {{R, 4, 5, S, 6, R}, "", "6", true},         // a mode key clears its own display only
        {{S, 1, 2, 3, S}, "", "", false},
        {{R, 1, S, 2, R, 3}, "3", "2", true},
    };
    for (const Case& c : cases) {
        // A fresh entry starts each case with empty displays, while the shared sound has to be
        // cleared by hand.
        RouteEntry e{options, sound};
        sound.played.clear();
        for (int k : c.keys) e.pressKey(k);
        EXPECT_EQ(e.routeDisplay(), c.route);
        EXPECT_EQ(e.sectionDisplay(), c.section);
        EXPECT_EQ(e.digitsToRoute, c.digitsToRoute);
        // Every key sounds, also the ignored ones.
        EXPECT_EQ(sound.played.size(), static_cast<qsizetype>(c.keys.size()));
        for (const QString& p : sound.played) EXPECT_EQ(p, "key.wav S1 0 0");
    }
}

TEST_F(RouteEntryTest, SectionKeyLeavesTheRouteAlone) {
    for (int k : {R, 1, 2, S, 1, 2, 3, S}) entry.pressKey(k);
    EXPECT_EQ(entry.routeDisplay(), "12");
    EXPECT_EQ(entry.sectionDisplay(), "");
}

TEST_F(RouteEntryTest, ListClicksSoundOnTheFirstChannel) {
    entry.routeListClicked();
    entry.sectionListClicked();
    EXPECT_EQ(sound.played, QStringList({"key.wav S1 0 0", "set.wav S1 0 0"}));
}

TEST_F(RouteEntryTest, PanelSwitchSendsTheClickedPanelBack) {
    // With two panels, the front one is whichever was not sent back last.
    EXPECT_EQ(entry.frontPanel(), 1);  // the keypad shows at the first start
    entry.sendPanelBack(1);
    EXPECT_EQ(entry.backPanel, 1);
    EXPECT_EQ(entry.frontPanel(), 0);
    entry.sendPanelBack(0);
    EXPECT_EQ(entry.frontPanel(), 1);
}

TEST_F(RouteEntryTest, ListDigitsJoinInOrderSkippingEmptyLists) {
    EXPECT_EQ(RouteEntry::joinSelected({"0", "", "1", "2", ""}), "012");
    EXPECT_EQ(RouteEntry::joinSelected({"", "", ""}), "");
}

}  // namespace
