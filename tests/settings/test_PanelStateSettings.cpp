// The panel's share of the settings file kept in the operation's state: saved
// and loaded with no window at all.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/AnnouncementTape.h"
#include "core/Operation.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "platform/Failure.h"
#include "settings/ApplyOptions.h"
#include "settings/PanelStateSettings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPorts.h"
#include "settings/WithoutWindows.h"
#include "support/RecordingFakes.h"
#include "support/TestServices.h"

namespace {

struct NoTape : AnnouncementTape {
    void loadRoute(const QString&, const QString&) override {}
    bool nextLine(const TapeSoundOptions&) override { return false; }
    bool previousLine(const TapeSoundOptions&) override { return false; }
    void stopSpeaking() override {}
    bool speechAvailable() const override { return false; }
    void startSpeech() override {}
    void releaseSpeech() override {}
    void showVoiceSettings(QWidget*) override {}
    void reportTo(OperationState*) override {}
};

// One start of the program without its windows: the operation, and the
// settings file on it.
struct Start {
    FakeServices fakes;
    RouteTable data;
    OptionsModel options{fakes.clock};
    RecordingSound sound;
    NoTape tape;
    Operation op{{data, options, sound, tape, fakes.ports()}};
    settings::KeptPlace place;
    settings::PanelStateSettings panel{op, place};
    settings::NoBoardLook look;
    settings::BoardAtTopLeft board;
    settings::NoRestoreHandlers handlers;
    SettingsFile file;

    explicit Start(const QString& folder)
        : file({options,
                op.board(),
                look,
                board,
                panel,
                handlers,
                fakes.messages,
                {folder, QStringLiteral("386"), folder}}) {}
};

}  // namespace

TEST(PanelStateSettings, TheOperatorsValuesComeBackAtTheNextStart) {
    QTemporaryDir dir;
    {
        Start first(dir.path());
        first.file.load();  // no file yet: the start values
        EXPECT_EQ(first.panel.panelSettings(), settings::PanelSettings({0, 5, 1500, 0, 0, 0, 0}));
        first.op.setScroll(700, 2250);
        first.op.setLateNight(OperationState::Toggle::On);
        first.op.setPreviewOpen(true);
        first.op.sendPanelBack(1);  // the lists come to the front
        first.place.moveTo({150, 90});
        first.file.save();
        EXPECT_TRUE(first.fakes.messages.shown.empty());
    }
    Start next(dir.path());
    std::vector<std::pair<int, int>> scrolls;
    QObject::connect(&next.op.board(), &BoardState::scrollChanged,
                     [&](int16_t speed, int32_t wait) { scrolls.emplace_back(speed, wait); });
    next.file.load();
    EXPECT_TRUE(next.fakes.messages.shown.empty());
    EXPECT_EQ(next.op.board().scrollSpeed(), 700);
    EXPECT_EQ(next.op.board().scrollStartWait(), 2250);
    EXPECT_EQ(scrolls.back(), std::make_pair(700, 2250));
    EXPECT_EQ(next.op.state().lateNightToggle(), OperationState::Toggle::On);
    EXPECT_TRUE(next.op.state().previewOpen());
    EXPECT_EQ(next.op.entry().backPanel, 1);
    EXPECT_EQ(next.op.state().frontPanel(), 0);
    EXPECT_EQ(next.place.topLeft(), QPoint(150, 90));
}

// Given back in the order the controls took them; the first value out of its
// range fails and leaves the values before it given, the later ones not.
TEST(PanelStateSettings, AValueOutOfItsRangeStopsTheRestoreThere) {
    using Toggle = OperationState::Toggle;
    struct Case {
        const char* what;
        settings::PanelSettings info;
        int failure;  // Failure's number; 0 for none
        int speed, wait, panelIndex;
        bool previewOpen;
        Toggle lateNight;
    };
    const int invalid = Failure::invalidPropertyValue().number();
    const Case cases[] = {
        {"all in range", {1, 2000, 0, 2, 2, 0, 0}, 0, 2000, 0, 1, true, Toggle::Greyed},
        {"speed below 1", {1, 0, 10, 1, 1, 0, 0}, invalid, 5, 1500, 0, false, Toggle::Off},
        {"speed past 16 bits",
         {1, 40000, 10, 1, 1, 0, 0},
         Failure::overflow().number(),
         5,
         1500,
         0,
         false,
         Toggle::Off},
        {"pause past 3000", {1, 7, 3001, 1, 1, 0, 0}, invalid, 7, 1500, 0, false, Toggle::Off},
        {"panel 2",
         {2, 7, 9, 1, 1, 0, 0},
         Failure::subscriptOutOfRange().number(),
         7,
         9,
         0,
         false,
         Toggle::Off},
        {"preview 3", {1, 7, 9, 1, 3, 0, 0}, invalid, 7, 9, 1, false, Toggle::Off},
        {"late night 3", {1, 7, 9, 3, 1, 0, 0}, invalid, 7, 9, 1, true, Toggle::Off},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start s(dir.path());
        int failure = 0;
        try {
            s.panel.restorePanelSettings(c.info);
        } catch (const Failure& f) {
            failure = f.number();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(s.op.board().scrollSpeed(), c.speed);
        EXPECT_EQ(s.op.board().scrollStartWait(), c.wait);
        EXPECT_EQ(s.op.entry().backPanel, c.panelIndex);
        EXPECT_EQ(s.op.state().previewOpen(), c.previewOpen);
        EXPECT_EQ(s.op.state().lateNightToggle(), c.lateNight);
    }
}

// A greyed late-night toggle counts as on and is written back greyed; an open
// preview is written as 1 whatever opened it.
TEST(PanelStateSettings, GreyedLateNightCountsAsOnAndIsKept) {
    QTemporaryDir dir;
    Start s(dir.path());
    s.panel.restorePanelSettings({0, 5, 1500, 2, 2, 0, 0});
    EXPECT_TRUE(s.op.state().lateNight());
    const settings::PanelSettings back = s.panel.panelSettings();
    EXPECT_EQ(back.lateNight, 2);
    EXPECT_EQ(back.preview, 1);
}
