/*
 * Drives a real ControlPanel through its widgets and checks what the operator sees and what
 * reaches the board, strip, sounds, speech and message boxes. A fixture wires one Operation to
 * recording fakes and builds the panel over it; a test looks a widget up by object name, clicks it
 * or sends a key, then reads the fakes and the shared RouteTable. The table, options and Operation
 * outlive a panel, so a test may rebuild the panel on state that is already in force. A derived
 * fixture adds announcement and fare files in a temporary folder, and two plain tests check the
 * key map and the version text without a panel.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

#include "core/BacklightMode.h"
#include "core/Operation.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "core/RouteMessages.h"
#include "core/VersionText.h"
#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "platform/dialogs/InformationBox.h"
#include "sound/Announcements.h"
#include "support/FindWidget.h"
#include "support/PressButton.h"
#include "support/RecordingFakes.h"
#include "support/RecordingSpeech.h"
#include "support/RideFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/ControlPanel.h"
#include "ui/KeyboardShortcuts.h"
#include "ui/PanelFrame.h"
#include "ui/RideControls.h"
#include "widgets/StopNameStrip.h"

namespace {

using Target = KeyboardShortcuts::Target;

// Member order matters here. Members are built from top to bottom and destroyed in reverse, so
// options can take the fake clock, tape can take the sound, and op can take references to data,
// options, sound and tape. The panel comes last and therefore goes first, while everything it
// points to still exists.
struct ControlPanelTest : ::testing::Test {
    FakeServices fakes;
    CallLog log;
    RouteTable data;
    OptionsModel options{fakes.clock};
    RecordingSound sound;
    int speechStarted = 0;
    // Set anew each time the factory below hands out an engine, so it points to the newest one. It
    // stays null as long as no engine has been made.
    RecordingSpeech* speech = nullptr;  // owned by the tape module
    bool speechInstalled = true;
    // The factory runs whenever tape asks for an engine, not just once. Returning null plays the
    // part of a machine without speech, and the counter rises only when an engine is really made.
    Announcements tape{TapePorts{sound, [this]() -> std::unique_ptr<SpeechEngine> {
                                     if (!speechInstalled) return nullptr;
                                     ++speechStarted;
                                     // The engine gets the shared call list, so what it writes
                                     // there falls in sequence with the calls of the sound, cell,
                                     // strip and board fakes. The quit test relies on that
                                     // sequence.
                                     auto s = std::make_unique<RecordingSpeech>(&log.calls);
                                     speech = s.get();
                                     return s;
                                 }}};
    RecordingCells cells;
    RecordingStrip strip;
    RecordingBoardWindow board;
    RecordingScroll scroll;
    Operation op{{data, options, sound, tape, fakes.ports()}};
    // Copied into the ports by make(), so a test that sets it must call make() again before the
    // panel knows it. Left empty, it leaves Command4 disabled.
    std::function<void()> openOptions;
    // Collects each index that BacklightMode::switched reports, in order and with repeats, so a
    // test can tell one switch from two.
    std::vector<int> backlights;
    // Refers into op, so it has to be declared after it.
    BacklightMode& backlight = op.board().backlight();
    std::unique_ptr<ControlPanel> panel;

    ControlPanelTest() {
        // The connection is made once for the fixture and not per panel. Rebuilding the panel with
        // make() therefore doesn't record a switch twice.
        QObject::connect(&backlight, &BacklightMode::switched,
                         [this](int16_t index) { backlights.push_back(index); });
        // Points four separate fakes at one list. Without this a test could check what each of
        // them was told, but not which of them was told first.
        for (auto* l :
             std::initializer_list<CallLog**>{&sound.log, &cells.log, &strip.log, &board.log})
            *l = &log;
        // Done before the first make(), so that whatever the board reports while a panel is being
        // built already reaches the fakes.
        recordBoardState(op.board(), cells, strip, board, scroll);
        make();
    }
    // Replaces the panel on the same Operation, table and options. The old panel is destroyed
    // first; plain assignment would build the new one while the old one was still there, and both
    // would then serve the same Operation.
    void make() {
        panel.reset();
        // The version box test expects these three numbers back, joined as 2.3.14.
        ControlPanelPorts ports{op, board, fakes.ports(), ProgramVersion{2, 3, 14}};
        ports.openOptions = openOptions;
        ports.saveSettings = [this] { log.calls << "save settings"; };
        ports.endProgram = [this] { log.calls << "end"; };
        panel = std::make_unique<ControlPanel>(std::move(ports));
    }
    // A route as route setting leaves it, without the file.
    void setRoute(int count, int index) {
        // The index counts from zero while stop names count from one: setRoute(3, 1) loads three
        // stops and stands at 停留所2.
        loadRoute(data, makeRoute(count));
        data.section = 1;
        data.stopIndex = static_cast<int16_t>(index);
        // Stepping and display clear are disabled until a route is set, and click() on a disabled
        // button does nothing. Without these two lines the tests that press Command2 or Check1
        // would press in vain.
        op.state().setStepEnabled(true);
        op.state().setDisplayClearEnabled(true);
    }
    // Gives an empty string when no digit is selected, so a comparison fails cleanly instead of
    // reading the first entry of an empty list.
    static QString selectedDigit(const QListWidget* l) {
        const auto items = l->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    }
    // Gives null for an unknown name, because findChild does. Callers that go on to use the widget
    // assert on it first or count on the name being there.
    template <class W>
    W* find(const QString& name) {
        return panel->findChild<W*>(name);
    }
};

TEST_F(ControlPanelTest, WindowAndControlsAsTheOperatorKnowsThem) {
    EXPECT_EQ(panel->windowTitle(), "集中操作盤");
    // 5295 x 2595 twips, a row below for the announcement group and one for the backlight.
    EXPECT_EQ(panel->size(), QSize(353, 173 + 48 + 30 + 30));
    // Equal limits are what make the window's size fixed.
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
    const Qt::WindowFlags f = panel->windowFlags();
    // The type is several bits that Qt::Tool shares in part with Qt::Dialog and Qt::Popup.
    // Comparing the whole masked value tells it from those two, which testing single bits would
    // not.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool);  // kept out of the task bar
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);

    struct Named {
        const char* name;
        const char* text;
    };
    const Named buttons[] = {
        {"CommandButton1(7)", "7"},     {"CommandButton1(0)", "0"},
        {"CommandButton1(10)", "系統"}, {"CommandButton1(11)", "区間"},
        {"Command1(0)", "リセット"},    {"Command1(1)", "リセット"},
        {"Command2(0)", "データ戻し"},  {"Command2(1)", "データ送り"},
        {"Check1", "表示消去"},         {"Command4", "設定..."},
        {"Command8", "ﾊﾞｰｼﾞｮﾝ"},        {"cmdTapeBack", "戻し"},
        {"cmdTapeNext", "送り"},        {"cmdTapeStop", "■"},
        {"cmdTapeSet", "調整"},
    };
    for (const Named& n : buttons) {
        auto* b = find<QPushButton>(n.name);
        // An assertion that ends the test, since the next line would go through a null pointer.
        // The same holds for the labels and lists below.
        ASSERT_NE(b, nullptr) << n.name;
        EXPECT_EQ(b->text(), n.text);
    }
    const Named labels[] = {{"Label5", "系統設定"},     {"Label6", "系　統"},
                            {"Label7", "区間"},         {"Label3(0)", "ｽｸﾛｰﾙ速度"},
                            {"Label3(1)", "ｽｸﾛｰﾙ間隔"}, {"Label1(0)", "5"},
                            {"Label1(1)", "1500"},      {"Label2(1)", "-"}};
    for (const Named& n : labels) {
        auto* l = find<QLabel>(n.name);
        ASSERT_NE(l, nullptr) << n.name;
        EXPECT_EQ(l->text(), n.text);
    }
    // The first and the last list of each group stand for the rest: List2 runs from 0 to 4 and
    // List3 from 0 to 2. Each holds the digits 0 to 9 and starts with none selected.
    for (const char* name : {"List2(0)", "List2(4)", "List3(0)", "List3(2)"}) {
        auto* l = find<QListWidget>(name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->count(), 10);
        EXPECT_EQ(l->item(9)->text(), "9");
        EXPECT_TRUE(l->selectedItems().isEmpty());
        EXPECT_EQ(l->height(), 21);
    }
    EXPECT_EQ(find<QCheckBox>("Check2")->text(), "深夜料金");
    for (const char* name : {"Frame1(0)", "Frame1(1)", "Frame6", "Picture1", "Label9"})
        EXPECT_NE(find<QWidget>(name), nullptr) << name;
    // Both panels lie on the same spot; the keypad is in front.
    EXPECT_EQ(child<PanelFrame>(*panel, "Frame1(0)")->geometry(),
              child<PanelFrame>(*panel, "Frame1(1)")->geometry());
    // childAt answers with the topmost child at a point. Both reset buttons lie at this spot, so
    // the answer shows which of the two panels is in front.
    EXPECT_EQ(panel->childAt(child<QPushButton>(*panel, "Command1(1)")->geometry().center()),
              child<QPushButton>(*panel, "Command1(1)"));
}

TEST_F(ControlPanelTest, BacklightButtonsSwitchTheBoard) {
    QWidget* frame = find<QWidget>("BacklightFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->accessibleName(), "バックライト");
    EXPECT_TRUE(panel->rect().contains(frame->geometry()));
    // Clear of every control of the designed panel.
    EXPECT_GE(frame->y(), ControlPanel::kEntryHeight + ControlPanel::kTapeRowHeight);
    const char* const captions[3] = {"OFF", "ON1", "ON2"};
    for (int i = 0; i < 3; ++i) {
        auto* b = find<QRadioButton>(QString("Option4(%1)").arg(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(b->accessibleName(), captions[i]);
        EXPECT_EQ(b->isChecked(), i == 0);
        EXPECT_EQ(panel->backlightSelected(i), i == 0);
    }
    // Looked at with MILNEA_SCREENSHOT_DIR set.
    const QImage shot = panel->grab().toImage();
    // Without the variable no file is written, and the pixel count below works on the picture in
    // memory.
    if (const QByteArray d = qgetenv("MILNEA_SCREENSHOT_DIR"); !d.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(d));
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(d) + "/panel_backlight.png"));
    }
    // Adds one for each pure white pixel inside the frame; the mask drops the alpha byte before
    // the comparison. QRect's right() and bottom() are the last pixels inside the rectangle, hence
    // the <= in both loops.
    int white = 0;
    const QRect r = frame->geometry();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            white += (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 20);  // the caption and the three button texts
    child<QRadioButton>(*panel, "Option4(2)")->click();
    child<QRadioButton>(*panel, "Option4(1)")->click();
    // Clicking a radio button that is already checked changes no state, so a handler tied to the
    // toggled signal would miss this press. The second 1 in the list below proves that the click
    // itself is what counts.
    child<QRadioButton>(*panel, "Option4(1)")->click();  // the selected one switches again
    EXPECT_EQ(backlights, (std::vector<int>{2, 1, 1}));
    EXPECT_TRUE(panel->backlightSelected(1));
    EXPECT_FALSE(panel->backlightSelected(0) || panel->backlightSelected(2));
    // There is no fourth button; an index past the last one answers false.
    EXPECT_FALSE(panel->backlightSelected(3));
    // A screen reader's Toggle switches as a click does, once each.
    backlights.clear();
    // Button 1 is selected at this point, so in the order 0, 2, 1 each press moves the selection.
    // A press handled twice would show up as a doubled entry.
    for (size_t i : {0, 2, 1})
        pressButton(*child<QRadioButton>(*panel, indexedName("Option4", int(i))),
                    Press::AccessibleAction);
    EXPECT_EQ(backlights, (std::vector<int>{0, 2, 1}));
    // Applying the options switches through the same handler.
    panel->onBacklightPressed(3);
    // Mode 3 has no button of its own, yet it has to reach the backlight like the other three.
    EXPECT_EQ(backlights.back(), 3);
}

// The selected backlight button must be told from the others at a glance: its
// indicator's dot stands out from the disc it is drawn on.
TEST_F(ControlPanelTest, BacklightButtonsShowTheModeSwitchedElsewhere) {
    // As applying the options or the settings file switches it.
    backlight.switchTo(2);
    // The switch went through the model and no button was touched, so the panel must have followed
    // the model's signal.
    EXPECT_TRUE(child<QRadioButton>(*panel, "Option4(2)")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*panel, "Option4(0)")->isChecked());
    // Shown, not clicked: the board was switched once, by the switch itself.
    EXPECT_EQ(backlights, (std::vector<int>{2}));
    make();  // a panel made later starts on the mode in force
    EXPECT_TRUE(child<QRadioButton>(*panel, "Option4(2)")->isChecked());
}

// Compares pictures of the indicator before and after a click, so the check covers what is really
// painted and not just the checked state.
TEST_F(ControlPanelTest, ASelectedBacklightButtonOrCheckedLateNightBoxStandsOut) {
    struct Case {
        QAbstractButton* button;
        QStyle::SubElement indicator;
    } cases[] = {{child<QRadioButton>(*panel, "Option4(2)"), QStyle::SE_RadioButtonIndicator},
                 {child<QCheckBox>(*panel, "Check2"), QStyle::SE_CheckBoxIndicator}};
    for (const Case& c : cases) {
        // Asks the widget's own style where the indicator lies and cuts that part out of a picture
        // of the widget. Both use the widget's coordinates, so no mapping is needed. RGB32 carries
        // no alpha that could affect the grey values.
        const auto indicator = [&c] {
            QStyleOptionButton o;
            o.initFrom(c.button);
            const QRect r = c.button->style()->subElementRect(c.indicator, &o, c.button);
            return c.button->grab().toImage().copy(r).convertToFormat(QImage::Format_RGB32);
        };
        const QImage off = indicator();
        c.button->click();
        const QImage on = indicator();
        // Both pictures must have the same size, because the loops below use one picture's bounds
        // to read from both.
        ASSERT_EQ(on.size(), off.size());
        // Holds the largest grey difference found at one pixel, not an average, as a small dot
        // changes only a few pixels. A pixel going from 240 to 40 gives 200 and passes the limit
        // of 128; one going from 240 to 150 gives 90 and fails.
        int strongest = 0;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                strongest =
                    std::max(strongest, std::abs(qGray(on.pixel(x, y)) - qGray(off.pixel(x, y))));
        EXPECT_GE(strongest, 128) << c.button->objectName().toStdString();
    }
}

TEST_F(ControlPanelTest, EveryControlIsNamedAsItReads) {
    // Goes over whatever buttons the panel holds, so a button added later without a matching
    // accessible name fails here without being listed.
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
        EXPECT_EQ(b->accessibleName(), b->text()) << b->objectName().toStdString();
    for (QListWidget* l : children<QListWidget>(*panel, "List2", 5))
        EXPECT_EQ(l->accessibleName(), "系　統");
    for (QListWidget* l : children<QListWidget>(*panel, "List3", 3))
        EXPECT_EQ(l->accessibleName(), "区間");
    EXPECT_EQ(child<QSlider>(*panel, "HScroll1(0)")->accessibleName(), "ｽｸﾛｰﾙ速度");
    EXPECT_EQ(child<QSlider>(*panel, "HScroll1(1)")->accessibleName(), "ｽｸﾛｰﾙ間隔");
}

TEST_F(ControlPanelTest, StartStateBeforeAnyRoute) {
    EXPECT_EQ(board.caption, "ミルネア - 型番:386");
    // The fixture has built one panel by now, and that must have started one engine, no more.
    EXPECT_EQ(speechStarted, 1);
    EXPECT_FALSE(child<QPushButton>(*panel, "Command2(0)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*panel, "Command2(1)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*panel, "Check1")->isEnabled());
    EXPECT_FALSE(
        child<QPushButton>(*panel, "Command4")->isEnabled());  // until the options dialog exists
    EXPECT_TRUE(child<QPushButton>(*panel, "Command8")->isEnabled());
    EXPECT_FALSE(panel->entry().digitsToRoute);
    EXPECT_EQ(panel->entry().backPanel, 0);
    // Giving the sliders their starting values must not count as the operator moving them, so
    // nothing may have been sent to the strip yet.
    EXPECT_TRUE(scroll.set.empty());
}

// A widget's mask limits both what is painted and where the mouse is taken, so these points also
// decide which clicks belong to a key.
TEST_F(ControlPanelTest, KeysAreRoundedWithTheirTwoPixelInset) {
    for (int k = 0; k < ControlPanel::kKeyCount; ++k) {
        QPushButton* key =
            child<QPushButton>(*panel, indexedName("CommandButton1", int(static_cast<size_t>(k))));
        EXPECT_EQ(key->size(), QSize(30, 26));
        const QRegion mask = key->mask();
        // The rectangle covers columns 2 to 27 and rows 2 to 24 of a key 30 wide and 26 high. That
        // leaves two pixels free on the left, right and top and one at the bottom. The checks
        // below show the corner pixels cut off while their neighbour (3, 2) stays in.
        EXPECT_EQ(mask.boundingRect(), QRect(2, 2, 26, 23)) << k;
        EXPECT_FALSE(mask.contains(QPoint(2, 2)));
        EXPECT_FALSE(mask.contains(QPoint(27, 24)));
        EXPECT_TRUE(mask.contains(QPoint(3, 2)));
        EXPECT_FALSE(mask.contains(QPoint(1, 10)));
        EXPECT_FALSE(mask.contains(QPoint(28, 10)));
    }
}

TEST_F(ControlPanelTest, ClickedKeysFillTheDisplays) {
    options.set(opt::keySound, "key.wav");
    // 10 is the route key and 11 the section key. Six digits follow the first and two the second.
    for (int k : {10, 0, 0, 0, 1, 2, 3, 11, 4, 5})
        child<QPushButton>(*panel, indexedName("CommandButton1", int(static_cast<size_t>(k))))
            ->click();
    // The route display takes five digits: 0, 0, 0, 1, 2 fill it, the 3 after them is dropped, and
    // leading zeros stay.
    EXPECT_EQ(child<QLabel>(*panel, "Label2(0)")->text(), "00012");
    EXPECT_EQ(child<QLabel>(*panel, "Label2(2)")->text(), "45");
    // One sound for each of the ten presses, including the digit that the full display didn't
    // take.
    EXPECT_EQ(sound.played.size(), 10);
}

TEST_F(ControlPanelTest, ListClicksSoundTheirFiles) {
    options.set(opt::routeSetSound, "set.wav");
    options.set(opt::keySound, "key.wav");
    // Sends panel 1, which holds the keypad, to the back, so that the lists of the other panel lie
    // in front.
    panel->onPanelDoubleClicked(1);
    for (QListWidget* l :
         {child<QListWidget>(*panel, "List2(2)"), child<QListWidget>(*panel, "List3(0)")}) {
        // An item view takes its mouse events on the viewport, and visualItemRect is given in the
        // viewport's coordinates. A click sent to the list itself would miss the item.
        const QRect r = l->visualItemRect(l->item(0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    // A List2 digit plays the key sound, a List3 digit the route setting sound.
    EXPECT_EQ(sound.played, QStringList({"key.wav S1 0 0", "set.wav S1 0 0"}));
    EXPECT_EQ(child<QListWidget>(*panel, "List2(2)")->selectedItems().size(), 1);

    // The keyboard changes the digit with the same sound, once per change.
    panel->show();
    for (QListWidget* l :
         {child<QListWidget>(*panel, "List2(2)"), child<QListWidget>(*panel, "List3(0)")}) {
        sound.played.clear();
        l->setFocus();
        // The click above left digit 0 selected, so the three keys go to 1, to 2 and back to 1:
        // three changes, three sounds.
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Up);
        EXPECT_EQ(selectedDigit(l), "1");
        EXPECT_EQ(sound.played.size(), 3) << l->objectName().toStdString();
        // Builds a list of three copies of the first sound, so it holds for either list whatever
        // its file is. value(0) gives an empty string where at(0) would fail on an empty list.
        EXPECT_EQ(sound.played, QStringList(3, sound.played.value(0)));
    }
}

TEST_F(ControlPanelTest, DoubleClickOnAPanelBackgroundSendsItBack) {
    // Taken once, up front: both panels have their reset button at this point, so the button found
    // there tells which panel is in front.
    const QPoint resetSpot = child<QPushButton>(*panel, "Command1(1)")->geometry().center();
    QTest::mouseDClick(child<PanelFrame>(*panel, "Frame1(1)"), Qt::LeftButton, Qt::NoModifier,
                       QPoint(3, 150));
    // backPanel holds the index of the panel that lies behind, so double-clicking panel 1 makes it
    // 1 and double-clicking panel 0 makes it 0 again.
    EXPECT_EQ(panel->entry().backPanel, 1);
    EXPECT_EQ(panel->childAt(resetSpot), child<QPushButton>(*panel, "Command1(0)"));
    // A double-click on a display label is not the background.
    QTest::mouseDClick(child<PanelFrame>(*panel, "Frame1(0)"), Qt::LeftButton, Qt::NoModifier,
                       QPoint(3, 150));
    EXPECT_EQ(panel->childAt(resetSpot), child<QPushButton>(*panel, "Command1(1)"));
    QTest::mouseDClick(child<QLabel>(*panel, "Label2(0)"), Qt::LeftButton, Qt::NoModifier,
                       QPoint(5, 5));
    EXPECT_EQ(panel->entry().backPanel, 0);
    EXPECT_EQ(panel->childAt(resetSpot), child<QPushButton>(*panel, "Command1(1)"));
}

TEST_F(ControlPanelTest, SlidersStartAtTheStripsValuesAndSetTheStrip) {
    QSlider* speed = child<QSlider>(*panel, "HScroll1(0)");
    QSlider* wait = child<QSlider>(*panel, "HScroll1(1)");
    EXPECT_EQ(speed->value(), StopNameStrip::kDefaultSpeed);
    EXPECT_EQ(wait->value(), StopNameStrip::kDefaultScrollStartWait);
    // The literals pin the constants themselves. With only the two comparisons above, changing a
    // default would go unnoticed.
    EXPECT_EQ(speed->value(), 5);
    EXPECT_EQ(wait->value(), 1500);
    // The first touch of one slider keeps the other's value.
    wait->setValue(wait->value() + 1);
    ASSERT_EQ(scroll.set.size(), 1u);
    // The strip is given speed and wait together, so moving one slider has to send the other's
    // present value along, here the untouched 5.
    EXPECT_EQ(scroll.set.back(), std::make_pair(5, 1501));
    // A click left of the handle moves toward the left end's larger value.
    panel->show();
    QTest::mouseClick(speed, Qt::LeftButton, Qt::NoModifier, QPoint(3, speed->height() / 2));
    EXPECT_GT(speed->value(), 5);
    EXPECT_EQ(child<QLabel>(*panel, "Label1(0)")->text(), QString::number(speed->value()));
    speed->setValue(speed->maximum());
    EXPECT_EQ(child<QLabel>(*panel, "Label1(0)")->text(), "2000");
    wait->setValue(wait->maximum());
    EXPECT_EQ(child<QLabel>(*panel, "Label1(1)")->text(), "3000");
    EXPECT_EQ(scroll.set.back(), std::make_pair(2000, 3000));
    // One call per change: the first move of the wait slider, the click on the speed slider, and
    // the two moves to the maximum.
    EXPECT_EQ(scroll.set.size(), 4u);
}

TEST_F(ControlPanelTest, OverflowOfABoardUpdateIsShownAndTheProgramGoesOn) {
    // The board updates that stepping and display clear start report an
    // overflow as route setting does, and the operator carries on.
    struct Case {
        const char* trigger;
        std::function<void(ControlPanel&)> before;  // with the late-night toggle off
        std::function<void(ControlPanel&)> press;   // with it on
    };
    const Case cases[] = {
        {"stepping", [](ControlPanel&) {},
         [](ControlPanel& p) { child<QPushButton>(p, "Command2(1)")->click(); }},
        {"display clear off",
         [](ControlPanel& p) { child<QPushButton>(p, "Command2(1)")->click(); },
         [](ControlPanel& p) {
             child<QPushButton>(p, "Check1")->click();
             child<QPushButton>(p, "Check1")->click();
         }},
    };
    for (const Case& c : cases) {
        make();
        setRoute(3, 0);
        // Puts 20000 into the second stop's fare for cell 5. The late-night toggle doubles fares,
        // which makes 40000, more than a signed 16-bit number holds. Cell 4 is left alone: its 24
        // becomes the 48 expected below.
        data.set(2, 2 + 5, 20000);
        // Runs while fares are still undoubled. The second case needs it to reach the stop with
        // the large fare without an overflow on the way.
        c.before(*panel);
        fakes.messages.shown.clear();
        // Starts from empty cells, so that a cell not written by the press reads as an empty
        // string.
        cells = RecordingCells{};
        child<QCheckBox>(*panel, "Check2")->setChecked(true);
        c.press(*panel);
        // Counted from before the toggle was checked, so the toggle and the press together may
        // show just one message.
        ASSERT_EQ(fakes.messages.shown.size(), 1u) << c.trigger;
        EXPECT_EQ(fakes.messages.shown[0].text, Failure::overflow().description());
        EXPECT_EQ(fakes.messages.shown[0].title, QString());
        EXPECT_EQ(fakes.messages.shown[0].buttons, MessageBoxes::Buttons::Ok);
        EXPECT_EQ(fakes.messages.shown[0].icon, MessageBoxes::Icon::None);
        // The step itself stands although the board update after it failed.
        EXPECT_EQ(data.stopIndex, 1) << c.trigger;
        EXPECT_EQ(cells.at(4), "48") << c.trigger;  // written before the failing cell
        // Stepping breaks off before it writes cell 5, so nothing is recorded there. Display clear
        // had already blanked it. The std::string makes this a comparison of text; two char
        // pointers would be compared by address.
        EXPECT_EQ(cells.at(5), c.trigger == std::string("stepping") ? "" : "blank");
        EXPECT_TRUE(child<QPushButton>(*panel, "Command2(1)")->isEnabled()) << c.trigger;
        EXPECT_TRUE(child<QWidget>(*panel, "Frame6")->isEnabled()) << c.trigger;
        child<QPushButton>(*panel, "Command2(1)")->click();
        EXPECT_EQ(data.stopIndex, 2) << c.trigger;
        // The toggle is still on, so the third stop's fare of 35 shows as 70. The failed update
        // has left nothing behind that blocks the next one.
        EXPECT_EQ(cells.at(5), "70") << c.trigger;
    }
}

TEST_F(ControlPanelTest, RejectedRouteLeavesBoardAndSteppingOnTheLoadedRoute) {
    // Set first, rejected second (its section is past its stops), then ten
    // steps forward: stepping ends at the loaded route's last stop and every
    // cell from its section on shows that stop.
    struct Case {
        const char *setRoute, *rejectedRoute, *rejectedSection;
        int loadedStops;
    };
    // Route 3 has 6 stops and route 12 has 26. Section 30 is well past the end of route 12, while
    // section 6 of route 3 equals its stop count and is refused too, so the largest usable section
    // is below the number of stops. The two cases also cover a short route kept after a long one
    // was tried, and the reverse.
    const Case cases[] = {{"3", "12", "30", 6}, {"12", "3", "6", 26}};
    QTemporaryDir dir;
    writeBytes(dir.filePath("3.hy3"), FareFile::encode(makeRoute(6)));
    writeBytes(dir.filePath("12.hy3"), FareFile::encode(makeRoute(26)));
    options.set(opt::fareFolder, dir.path());
    // Types an entry as the operator would: route "12" with section "30" becomes route key, 1, 2,
    // section key, 3, 0, followed by the keypad panel's reset button.
    auto press = [this](const QString& route, const QString& section) {
        for (const QString& part : {QString("/") + route, QString("*") + section})
            for (const QChar c : part)
                panel->onKeyPressed(c == '/'   ? RouteEntry::kRouteKey
                                    : c == '*' ? RouteEntry::kSectionKey
                                               : c.digitValue());
        child<QPushButton>(*panel, "Command1(1)")->click();
    };
    for (const Case& c : cases) {
        // Only the panel is new. The table still holds the route of the previous case until the
        // first entry replaces it.
        make();
        press(c.setRoute, "1");
        fakes.messages.shown.clear();
        press(c.rejectedRoute, c.rejectedSection);
        EXPECT_EQ(fakes.messages.texts(), QStringList{RouteMessages::sectionTooLarge()});
        EXPECT_EQ(data.route, c.setRoute);
        EXPECT_EQ(data.section, 1);
        EXPECT_EQ(data.stopCount, c.loadedStops);
        for (int i = 0; i < 10; ++i) child<QPushButton>(*panel, "Command2(1)")->click();
        // Ten steps from the first stop lead to the eleventh. Route 12 gets there, while route 3
        // stops at its sixth and the remaining clicks change nothing.
        const int last = std::min(c.loadedStops, 11);
        EXPECT_EQ(data.stopIndex + 1, last) << c.setRoute;
        EXPECT_EQ(strip.names.last(), QString("停留所%1").arg(last)) << c.setRoute;
        // The fixture route's fares follow from stop and cell: ten times the stop number plus the
        // cell number. At stop 6 cell 1 shows 61 and cell 60 shows 120; at stop 11 cell 29 shows
        // 139.
        for (int cell : {1, 2, 29, 60})
            EXPECT_EQ(cells.at(cell), QString::number(10 * last + cell)) << c.setRoute << cell;
    }
}

TEST_F(ControlPanelTest, KeysAndClicksDuringTheLampTestActWhenItEnds) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("3.hy3"), FareFile::encode(makeRoute(6)));
    options.set(opt::fareFolder, dir.path());
    for (const int k : {RouteEntry::kRouteKey, 3, RouteEntry::kSectionKey, 1})
        panel->onKeyPressed(k);
    // Makes the fake waiter keep the timed wait instead of finishing it, so the test can act in
    // the middle of the lamp test and end it itself with runTimed().
    fakes.waiter.holdTimed = true;
    child<QPushButton>(*panel, "Command1(1)")->click();
    ASSERT_EQ(fakes.waiter.timed.size(), 1u);
    // The panel keeps painting; what the operator does now waits.
    child<QPushButton>(*panel, "Command2(1)")->setEnabled(true);
    // One key and one click, so that both ways of input are seen to wait.
    QTest::keyClick(panel.get(), Qt::Key_Right);
    child<QPushButton>(*panel, "Command2(1)")->click();
    EXPECT_EQ(data.stopIndex, 0);
    EXPECT_EQ(strip.names.last(), "系統設定");

    fakes.waiter.runTimed();
    // Route setting finishes first and stands at index 0; then the held key and the held click
    // step once each, which gives 2. Had either been lost, or run before the route was set, the
    // index would differ.
    EXPECT_EQ(data.stopIndex, 2);
    EXPECT_EQ(strip.names.last(), "停留所3");
}

TEST_F(ControlPanelTest, DisplayClearOnAndOff) {
    setRoute(3, 1);
    // Fares start at this cell, so cell 3 has to stay blank and cell 4 is the first one filled.
    data.section = 4;
    log.calls.clear();
    child<QPushButton>(*panel, "Check1")->click();
    // Fixes the order of the first four calls only; what follows them is left open.
    EXPECT_EQ(log.calls.mid(0, 4),
              QStringList({"chimei ", "reset 1 0", "reset 60 0", "board clear clock"}));
    for (QWidget* w : {static_cast<QWidget*>(child<PanelFrame>(*panel, "Frame1(0)")),
                       static_cast<QWidget*>(child<PanelFrame>(*panel, "Frame1(1)")),
                       static_cast<QWidget*>(child<QPushButton>(*panel, "Command2(0)")),
                       static_cast<QWidget*>(child<QPushButton>(*panel, "Command2(1)")),
                       child<QWidget>(*panel, "Frame6")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Check1 has to stay usable, as it is the way back out of display clear.
    EXPECT_TRUE(child<QPushButton>(*panel, "Check1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*panel, "Command8")->isEnabled());

    log.calls.clear();
    child<QPushButton>(*panel, "Check1")->click();
    EXPECT_EQ(log.calls.last(), "chimei 停留所2");
    EXPECT_EQ(cells.at(3), "blank");
    // Ten times stop 2 plus cell 4.
    EXPECT_EQ(cells.at(4), "24");
    EXPECT_TRUE(child<QWidget>(*panel, "Frame6")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*panel, "Command2(1)")->isEnabled());
}

TEST_F(ControlPanelTest, DisabledKeysLookDisabled) {
    // With display clear on, the yellow keys turn from their bright face to
    // the dull one of a disabled data key.
    setRoute(3, 0);
    panel->show();
    // Takes the colour from a picture of the whole panel, as the operator would see it. The point
    // (4, 4) lies inside the rounded mask of a key, past the cut corner and the inset.
    auto faceOf = [this](QPushButton* b) {
        return panel->grab().toImage().pixelColor(b->mapTo(panel.get(), QPoint(4, 4)));
    };
    const std::vector<QPushButton*> keys{
        child<QPushButton>(*panel, indexedName("CommandButton1", int(RouteEntry::kRouteKey))),
        child<QPushButton>(*panel, indexedName("CommandButton1", int(RouteEntry::kSectionKey))),
        child<QPushButton>(*panel, "Command2(1)")};
    std::vector<QColor> bright;
    // The bright faces have to be read before display clear changes them.
    for (QPushButton* b : keys) bright.push_back(faceOf(b));
    child<QPushButton>(*panel, "Check1")->click();
    for (size_t k = 0; k < keys.size(); ++k) {
        ASSERT_FALSE(keys[k]->isEnabled());
        EXPECT_EQ(bright[k], QColor(0xFF, 0xFF, 0x00));
        EXPECT_EQ(faceOf(keys[k]), faceOf(child<QPushButton>(*panel, "Command2(0)")))
            << keys[k]->objectName().toStdString();
    }
    // Guards the comparison above: if disabled keys kept the bright yellow, all faces would still
    // be equal and the loop's comparison would pass.
    EXPECT_NE(faceOf(child<QPushButton>(*panel, "Command2(0)")), bright[0]);
}

TEST_F(ControlPanelTest, QuitRunsItsStepsInOrderOnlyOnYes) {
    panel->show();
    log.calls.clear();
    fakes.messages.answer = MessageBoxes::Result::No;
    // close() gives false when the close event is refused, so answering No must leave the window
    // open and start none of the steps.
    EXPECT_FALSE(panel->close());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(log.calls.isEmpty());

    fakes.messages.answer = MessageBoxes::Result::Yes;
    EXPECT_TRUE(panel->close());
    // The name strip is blanked first, sounds and speech are let go before the settings are saved,
    // and the end of the program comes last.
    EXPECT_EQ(log.calls,
              QStringList({"chimei ", "close sounds", "release speech", "save settings", "end"}));
}

TEST_F(ControlPanelTest, VersionBoxTextAndOwner) {
    // The box is owned by the panel, of kind 1, and holds the board while open.
    ScriptedDialogs& dialogs = fakes.dialogs;
    bool boardEnabled = true;
    // Runs while the box counts as open and notes the board's state at that moment. The variable
    // starts as true, so the check below also fails if the box never opened.
    dialogs.during = [&] { boardEnabled = board.enabled; };
    child<QPushButton>(*panel, "Command8")->click();
    EXPECT_EQ(dialogs.lastOwner, panel.get());
    EXPECT_EQ(dialogs.lastKind, 1);
    EXPECT_FALSE(boardEnabled);
    ASSERT_EQ(dialogs.informationTexts.size(), 1u);
    EXPECT_EQ(
        dialogs.informationTexts[0],
        "型番：386\r\nバージョン：2.3.14\r\n\r\nミルネア　ワンマンバス運賃表示器シミュレーター\r\n"
        "Copyright (C) ミルネア開発チーム 2024\r\n\r\n" +
            voiceCredits().join("\r\n") + "\r\n");
    // Leaves out the first call on record; the rest must be one disable followed by one enable, so
    // the board is released again.
    EXPECT_EQ(board.calls.mid(1), QStringList({"disable", "enable"}));
}

TEST_F(ControlPanelTest, SettingsButtonHoldsBothWindowsAndRedrawsTheName) {
    // Both start as true, so the false expected below can only come from the callback having run
    // while the windows were held.
    bool panelEnabledDuring = true, boardEnabledDuring = true;
    openOptions = [&] {
        panelEnabledDuring = panel->isEnabled();
        boardEnabledDuring = board.enabled;
    };
    // The panel built by the fixture's constructor copied an empty openOptions, so a new one is
    // needed to get the callback.
    make();
    setRoute(3, 2);
    strip.names.clear();
    ASSERT_TRUE(child<QPushButton>(*panel, "Command4")->isEnabled());
    child<QPushButton>(*panel, "Command4")->click();
    EXPECT_FALSE(panelEnabledDuring);
    EXPECT_FALSE(boardEnabledDuring);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(board.enabled);
    // The name is blanked and then drawn again, while the fares are left as they are: no cell is
    // written.
    EXPECT_EQ(strip.names, QStringList({"", "停留所3"}));
    EXPECT_EQ(cells.writes, 0);
}

TEST_F(ControlPanelTest, KeysActAsClicksOnTheirButtons) {
    options.set(opt::keySound, "key.wav");
    setRoute(3, 0);
    QTest::keyClick(panel.get(), Qt::Key_Slash);
    QTest::keyClick(panel.get(), Qt::Key_4);
    // Digits of the number pad carry the keypad modifier and have to count like those of the main
    // row.
    QTest::keyClick(panel.get(), Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(child<QLabel>(*panel, "Label2(0)")->text(), "42");
    // Held with Ctrl: not ours.
    QTest::keyClick(panel.get(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(child<QLabel>(*panel, "Label2(0)")->text(), "42");
    // A held key clicks once.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, "6", true);
    QApplication::sendEvent(panel.get(), &repeat);
    EXPECT_EQ(child<QLabel>(*panel, "Label2(0)")->text(), "42");

    QTest::keyClick(panel.get(), Qt::Key_Right);
    EXPECT_EQ(data.stopIndex, 1);
    // A key acts through its button, so disabling the button must silence the key as well.
    child<QPushButton>(*panel, "Command2(1)")->setEnabled(false);
    QTest::keyClick(panel.get(), Qt::Key_Right);
    EXPECT_EQ(data.stopIndex, 1);

    // Nothing while a modal box is open.
    QDialog modal(panel.get());
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QTest::keyClick(panel.get(), Qt::Key_Left);
    EXPECT_EQ(data.stopIndex, 1);
    modal.hide();
    // The same key works again once the box is hidden, so it was the box that held it back and not
    // the position at stop index 1.
    QTest::keyClick(panel.get(), Qt::Key_Left);
    EXPECT_EQ(data.stopIndex, 0);
}

// The names after the colon are separate keys divided by spaces: "→ + スペース" means the right arrow,
// plus or the space bar. The texts name keys that the shortcut map test also covers, so changing a
// key means changing both.
TEST_F(ControlPanelTest, TooltipsNameTheKeys) {
    EXPECT_EQ(child<QPushButton>(*panel, "CommandButton1(7)")->toolTip(), "キー： 7");
    EXPECT_EQ(child<QPushButton>(*panel, "CommandButton1(10)")->toolTip(), "キー： /");
    EXPECT_EQ(child<QPushButton>(*panel, "CommandButton1(11)")->toolTip(), "キー： *");
    EXPECT_EQ(child<QPushButton>(*panel, "Command1(0)")->toolTip(), "キー： Enter");
    EXPECT_EQ(child<QPushButton>(*panel, "Command2(1)")->toolTip(), "キー： → + スペース");
    EXPECT_EQ(child<QPushButton>(*panel, "Command2(0)")->toolTip(), "キー： ← -");
    EXPECT_EQ(child<QPushButton>(*panel, "cmdTapeNext")->toolTip(), "キー： N PageDown");
    EXPECT_EQ(child<QPushButton>(*panel, "cmdTapeBack")->toolTip(), "キー： PageUp");
    EXPECT_EQ(child<QPushButton>(*panel, "cmdTapeStop")->toolTip(), "キー： .");
    EXPECT_EQ(child<QPushButton>(*panel, "Check1")->toolTip(), "キー： C");
    EXPECT_EQ(child<QRadioButton>(*panel, "Option4(2)")->toolTip(), "キー： F7");
    EXPECT_EQ(find<QPushButton>("cmdRide")->toolTip(), "キー： R Pause");
    EXPECT_EQ(find<QPushButton>("cmdStopRequest")->toolTip(), "キー： B");
    EXPECT_EQ(find<QPushButton>("cmdDoors")->toolTip(), "キー： D");
}

// The ride's row and keys on a ride of the core, on a clock of the test's own.
TEST_F(ControlPanelTest, RideRowAndKeysDriveTheRide) {
    ManualRideClock clock;
    RecordingRideOutput out;
    out.autoEnd = true;
    out.last = 3;
    Ride ride(clock, out);
    // Counts how often the row asks for a new ride, to tell starting from resuming.
    int starts = 0;
    // Without a ride the row takes no keys.
    QTest::keyClick(panel.get(), Qt::Key_B);
    EXPECT_FALSE(panel->rideControls().isEnabled());
    // The row works on the attached ride and calls this function when a ride has to begin. The
    // plan is chosen here, by the caller, and not by the row.
    panel->rideControls().attach(&ride, [&] {
        ++starts;
        Ride::Plan p;
        p.clocking = Ride::Clocking::Interval;
        p.intervalS = 5;
        ride.start(p);
    });
    QTest::keyClick(panel.get(), Qt::Key_B);
    EXPECT_TRUE(ride.stopRequested());
    EXPECT_TRUE(find<QPushButton>("cmdStopRequest")->isChecked());
    QTest::keyClick(panel.get(), Qt::Key_D);
    EXPECT_EQ(ride.doors(), Ride::Doors::Open);
    EXPECT_EQ(find<QPushButton>("cmdDoors")->text(), "扉 開");
    EXPECT_FALSE(ride.stopRequested()) << "doors opened outside a ride: the bus is at the stop";
    QTest::keyClick(panel.get(), Qt::Key_D);
    EXPECT_EQ(ride.doors(), Ride::Doors::Closed);
    QTest::keyClick(panel.get(), Qt::Key_R);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ride.state(), Ride::State::Running);
    // The caption names what the next press will do: pause while the ride runs, resume while it is
    // paused.
    EXPECT_EQ(find<QPushButton>("cmdRide")->text(), "一時停止");
    QTest::keyClick(panel.get(), Qt::Key_Pause);
    EXPECT_EQ(ride.state(), Ride::State::Paused);
    EXPECT_EQ(find<QPushButton>("cmdRide")->text(), "再開");
    find<QPushButton>("cmdRide")->click();
    EXPECT_EQ(ride.state(), Ride::State::Running);
    // Resuming went on with the same ride; a second start would have begun it anew.
    EXPECT_EQ(starts, 1);
}

TEST_F(ControlPanelTest, KeysOfTheAnnouncementsDisplayClearAndBacklight) {
    setRoute(3, 0);
    QTest::keyClick(panel.get(), Qt::Key_C);
    EXPECT_TRUE(child<QPushButton>(*panel, "Check1")->isChecked());
    QTest::keyClick(panel.get(), Qt::Key_C);
    EXPECT_FALSE(child<QPushButton>(*panel, "Check1")->isChecked());
    QTest::keyClick(panel.get(), Qt::Key_F6);
    QTest::keyClick(panel.get(), Qt::Key_F5);
    // F6 and F5 stand for modes 1 and 0, and each key switches the backlight once.
    EXPECT_EQ(backlights, std::vector<int>({1, 0}));
    // The announcement buttons are disabled until broadcast data is loaded: no key acts.
    QTest::keyClick(panel.get(), Qt::Key_N);
    EXPECT_EQ(data.stopIndex, 0);
}

// Checks the mapping by itself, without a panel. The keypad and shift modifiers leave a key's
// meaning alone, since an asterisk may need shift, while control and alt turn even a known key
// into None.
TEST(KeyboardShortcutsMap, KeysAndTheirButtons) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        Target target;
    };
    const Case cases[] = {
        {Qt::Key_0, Qt::NoModifier, Target::Digit0},
        {Qt::Key_9, Qt::KeypadModifier, Target::Digit9},
        {Qt::Key_Slash, Qt::KeypadModifier, Target::RouteKey},
        {Qt::Key_Asterisk, Qt::ShiftModifier, Target::SectionKey},
        {Qt::Key_Return, Qt::NoModifier, Target::Reset},
        {Qt::Key_Enter, Qt::KeypadModifier, Target::Reset},
        {Qt::Key_Right, Qt::NoModifier, Target::Forward},
        {Qt::Key_Plus, Qt::KeypadModifier, Target::Forward},
        {Qt::Key_Space, Qt::NoModifier, Target::Forward},
        {Qt::Key_Left, Qt::NoModifier, Target::Back},
        {Qt::Key_Minus, Qt::NoModifier, Target::Back},
        {Qt::Key_N, Qt::NoModifier, Target::AnnounceNext},
        {Qt::Key_PageDown, Qt::NoModifier, Target::AnnounceNext},
        {Qt::Key_PageUp, Qt::NoModifier, Target::AnnounceBack},
        {Qt::Key_Period, Qt::KeypadModifier, Target::AnnounceStop},
        {Qt::Key_C, Qt::NoModifier, Target::DisplayClear},
        {Qt::Key_F5, Qt::NoModifier, Target::BacklightOff},
        {Qt::Key_F7, Qt::NoModifier, Target::BacklightOn2},
        {Qt::Key_R, Qt::NoModifier, Target::RideStartPause},
        {Qt::Key_Pause, Qt::NoModifier, Target::RideStartPause},
        {Qt::Key_B, Qt::ShiftModifier, Target::StopRequest},
        {Qt::Key_D, Qt::NoModifier, Target::Doors},
        {Qt::Key_D, Qt::ControlModifier, Target::None},
        {Qt::Key_A, Qt::NoModifier, Target::None},
        {Qt::Key_Up, Qt::NoModifier, Target::None},
        {Qt::Key_1, Qt::AltModifier, Target::None},
        {Qt::Key_Right, Qt::ControlModifier, Target::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardShortcuts::targetFor(c.key, c.mods), c.target) << c.key;
}

TEST(VersionBox, TextEndsWithTheYearInFourDigitsAndShowsWithoutCarriageReturns) {
    const QString text = versionText("386", {1, 0, 0}, 987);
    // A year below 1000 is padded with a zero, so 987 reads 0987.
    EXPECT_TRUE(text.contains(" 0987\r\n\r\n音声：HTS Voice \"Mei\""));
    EXPECT_TRUE(text.startsWith("型番：386\r\nバージョン：1.0.0\r\n\r\n"));
    EXPECT_TRUE(text.endsWith("CC BY 3.0 (https://creativecommons.org/licenses/by/3.0/)\r\n"));
    EXPECT_EQ(text.count("\r\n"), 9);
    InformationBox box(nullptr, 1, text);
    EXPECT_FALSE(box.textLabel()->text().contains('\r'));
    // The label shows one line break fewer than the nine in the text, and no carriage returns.
    EXPECT_EQ(box.textLabel()->text().count('\n'), 8);
    EXPECT_TRUE(box.isModal());
}

// The announcement group: a broadcast data file of three lines, the first and
// the last of which move the board with them.
struct ControlPanelTapeTest : ControlPanelTest {
    QTemporaryDir dir;
    // The slash is added here because the callers append the file name directly.
    QString folder() const { return dir.path() + "/"; }
    // Writes a route's announcement file, named by the route number with "tp.csv" after it, in
    // code page 932. In each line the first field is the text to speak and a 1 in the second field
    // moves the board along.
    void writeTape(const QString& stem, const QString& lines) {
        writeBytes(folder() + stem + "tp.csv", Cp932::encode(lines));
    }
    // Sets a route by the keypad's handlers and then its reset. The section goes in as a single
    // key press, so it has to be one digit.
    void enterRoute(std::initializer_list<int> route, int section) {
        panel->onKeyPressed(RouteEntry::kRouteKey);
        for (int d : route) panel->onKeyPressed(d);
        panel->onKeyPressed(RouteEntry::kSectionKey);
        panel->onKeyPressed(section);
        panel->onResetPressed(1);
    }
};

TEST_F(ControlPanelTapeTest, ButtonsSpeakTheLinesAndStepTheBoardWhereTheySay) {
    EXPECT_EQ(child<QGroupBox>(*panel, "grpK_Tape")->title(), "音合使用可");
    EXPECT_TRUE(child<QGroupBox>(*panel, "grpK_Tape")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*panel, "cmdTapeNext")->isEnabled());

    // Five stops leave room for the three steps forward that follow.
    setRoute(5, 0);
    writeTape("12", "次は一丁目です,1,0\r\n発車します,0,0\r\n次は終点です,1,0\r\n");
    // Loads the lines directly, without route setting, which is why no fare file is needed.
    tape.loadRoute(folder(), "12");
    for (QPushButton* b :
         {child<QPushButton>(*panel, "cmdTapeBack"), child<QPushButton>(*panel, "cmdTapeNext"),
          child<QPushButton>(*panel, "cmdTapeStop"), child<QPushButton>(*panel, "cmdTapeSet")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Returns the text spoken last together with the stop index after the press. A press that says
    // nothing repeats the earlier text, so the number of spoken texts is checked separately below.
    const auto press = [&](QPushButton* b) {
        b->click();
        return std::pair{speech->spoken().isEmpty() ? QString() : speech->spoken().last(),
                         int(data.stopIndex)};
    };
    using Step = std::pair<QString, int>;
    EXPECT_EQ(press(child<QPushButton>(*panel, "cmdTapeNext")), Step("次は一丁目です", 1));
    EXPECT_EQ(press(child<QPushButton>(*panel, "cmdTapeNext")), Step("発車します", 1));
    EXPECT_EQ(press(child<QPushButton>(*panel, "cmdTapeNext")), Step("次は終点です", 2));
    // At the end nothing more is said, yet the last line's flag steps the board again.
    EXPECT_EQ(press(child<QPushButton>(*panel, "cmdTapeNext")), Step("次は終点です", 3));
    EXPECT_EQ(speech->spoken().size(), 3);
    EXPECT_EQ(press(child<QPushButton>(*panel, "cmdTapeBack")), Step("発車します", 3));
    // Going back obeys the flags too: the second line has 0 and leaves the index at 3, the first
    // has 1 and takes it down to 2.
    EXPECT_EQ(press(child<QPushButton>(*panel, "cmdTapeBack")), Step("次は一丁目です", 2));

    speech->calls.clear();
    child<QPushButton>(*panel, "cmdTapeStop")->click();
    EXPECT_EQ(speech->calls, QStringList({"stop"}));
    child<QPushButton>(*panel, "cmdTapeSet")->click();
    EXPECT_EQ(speech->calls.last(), "settings 音声の調節");
    // The settings window belongs to the panel.
    EXPECT_EQ(speech->settingsOwner, panel.get());
}

TEST_F(ControlPanelTapeTest, RouteSettingWithoutBroadcastDataStillShowsTheFares) {
    options.set(opt::fareFolder, dir.path());
    options.set(opt::announcementFolder, dir.path());
    writeBytes(folder() + "12.hy3", FareFile::encode(makeRoute(4)));
    writeBytes(folder() + "3.hy3", FareFile::encode(makeRoute(4)));
    writeTape("12", "a,0,0\r\nb,0,0\r\n");
    enterRoute({1, 2}, 1);
    EXPECT_TRUE(child<QGroupBox>(*panel, "grpK_Tape")->isEnabled());
    EXPECT_EQ(tape.lineCount(), 2);

    enterRoute({3}, 1);  // no 3tp.csv
    EXPECT_FALSE(child<QGroupBox>(*panel, "grpK_Tape")->isEnabled());
    // The tape still holds the two lines of route 12. The disabled group is the sign that they
    // don't belong to the route now set.
    EXPECT_EQ(tape.lineCount(), 2);
    EXPECT_EQ(tape.lines().at(1).text, "b");
    // Route 3's own fare: ten times stop 1 plus cell 1.
    EXPECT_EQ(cells.at(1), "11");
    EXPECT_EQ(strip.names.last(), "停留所1");
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(ControlPanelTapeTest, AnEarlierRoutesLinesNeverSpeakForTheRouteSetNow) {
    // Route 12 has broadcast data, route 3 none. Whatever gives the group back
    // afterwards (display clear on and off here), route 3 announces nothing and
    // route 12's step flags never move route 3's board.
    options.set(opt::fareFolder, dir.path());
    options.set(opt::announcementFolder, dir.path());
    writeBytes(folder() + "12.hy3", FareFile::encode(makeRoute(4)));
    writeBytes(folder() + "3.hy3", FareFile::encode(makeRoute(4)));
    writeTape("12", "次は一丁目です,1,0\r\n発車します,1,0\r\n");
    enterRoute({1, 2}, 1);
    EXPECT_TRUE(child<QPushButton>(*panel, "cmdTapeNext")->isEnabled());
    enterRoute({3}, 1);
    child<QPushButton>(*panel, "Check1")->click();
    child<QPushButton>(*panel, "Check1")->click();

    // It is enough that either the button or its group is held, as the operator can't press it in
    // either case.
    EXPECT_FALSE(child<QPushButton>(*panel, "cmdTapeNext")->isEnabled() &&
                 child<QGroupBox>(*panel, "grpK_Tape")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*panel, "cmdTapeBack")->isEnabled() &&
                 child<QGroupBox>(*panel, "grpK_Tape")->isEnabled());
    speech->calls.clear();
    const qsizetype spoken = speech->spoken().size();
    child<QPushButton>(*panel, "cmdTapeNext")->click();
    // Calling the handlers directly goes past the disabled button, so the handlers themselves must
    // refuse to speak or step.
    panel->onAnnounceNextPressed();  // as a key or an accessible action would
    panel->onAnnounceBackPressed();
    EXPECT_EQ(speech->spoken().size(), spoken);
    EXPECT_EQ(data.route, "3");
    EXPECT_EQ(data.stopIndex, 0);
    EXPECT_EQ(strip.names.last(), "停留所1");

    // Route 12 set again speaks its own lines once more.
    enterRoute({1, 2}, 1);
    EXPECT_TRUE(child<QPushButton>(*panel, "cmdTapeNext")->isEnabled());
    child<QPushButton>(*panel, "cmdTapeNext")->click();
    EXPECT_EQ(speech->spoken().last(), "次は一丁目です");
    // The first line of route 12 carries the step flag, so speaking it moves the board on from
    // index 0.
    EXPECT_EQ(data.stopIndex, 1);
}

TEST_F(ControlPanelTapeTest, DisplayClearHoldsTheGroupAndGivesItBackOnlyWithSpeech) {
    for (const bool installed : {true, false}) {
        // Has to be set before make(), because building a panel is what makes the tape ask for an
        // engine again.
        speechInstalled = installed;
        make();
        EXPECT_EQ(child<QGroupBox>(*panel, "grpK_Tape")->title(),
                  installed ? "音合使用可" : "音合使用不可");
        setRoute(3, 0);
        child<QPushButton>(*panel, "Check1")->click();
        EXPECT_FALSE(child<QGroupBox>(*panel, "grpK_Tape")->isEnabled());
        child<QPushButton>(*panel, "Check1")->click();
        // Leaving display clear must not simply enable everything it had disabled: without speech
        // the group was off before and stays off.
        EXPECT_EQ(child<QGroupBox>(*panel, "grpK_Tape")->isEnabled(), installed);
    }
}

}  // namespace
