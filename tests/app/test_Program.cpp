/*
 * Drives the real board and control panel through key presses, clicks and window closing, and
 * checks what the operator would see and hear. The fixture writes a four-stop route 12 into a
 * fresh folder, points the options at it and starts the program, so a test begins with both
 * windows open and no route set. Most input enters at the panel and its effect is read from the
 * board's cells and strip, while fakes stand in for sound, waiting, message boxes and dialogs.
 * Tests that need a ride set the route first.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "app/Program.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "core/RouteMessages.h"
#include "core/RouteTable.h"
#include "sound/Announcements.h"
#include "support/FindWidget.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"
#include "ui/OptionsDialog.h"
#include "ui/PanelFrame.h"

namespace {

// The real windows, driven in-process as the operator drives them.
struct ProgramTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    // Owned by the program once it is built; this pointer is valid only as long as program is.
    RecordingSound* sound = nullptr;
    // Counts calls of the end callback, which here replaces leaving the application, so a test can
    // go on after quitting.
    int ended = 0;
    std::unique_ptr<Program> program;

    ProgramTest() {
        // The settings file lives beside the "executable": here, a fresh folder.
        fakes.app.folder = dir.path();
        auto s = std::make_unique<RecordingSound>();
        sound = s.get();
        // No speech engine: these tests are about the windows.
        program = std::make_unique<Program>(Program::Parts{std::move(s), [this] { ++ended; },
                                                           [] { return nullptr; }, fakes.ports()});
        // The expected cell values follow 10 * stop + cell: stop 1 shows 11 in cell 1, stop 4
        // shows 45 in cell 5. Changing makeRoute() changes the numbers in the tests below.
        writeBytes(dir.filePath("12.hy3"), FareFile::encode(makeRoute(4)));
        program->options().set(opt::fareFolder, dir.path());
        program->options().set(opt::keySound, "key.wav");
        program->options().set(opt::steppingSound, "step.wav");
        program->start();
    }
    // Destroys the program while the fakes it was built on, and the counter its end callback
    // writes to, still exist.
    ~ProgramTest() override { program.reset(); }

    ControlPanel& panel() { return *program->panel(); }
    BoardWindow& board() { return program->board(); }
    void keys(std::initializer_list<Qt::Key> list) {
        for (Qt::Key k : list) QTest::keyClick(&panel(), k);
    }
    QString cell(int i) { return board().cell(i).value().toText(); }
    QString stripText() { return board().strip().text(); }
    QString display(int i) {
        return child<QLabel>(panel(), indexedName("Label2", int(static_cast<size_t>(i))))->text();
    }
    // Leaves the section unkeyed; the ride then begins at the first stop.
    void setRoute12() { keys({Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Return}); }
};

TEST_F(ProgramTest, StartUpShowsBothWindowsInTheirCorners) {
    EXPECT_EQ(board().windowTitle(), "ミルネア - 型番:386");
    EXPECT_TRUE(board().isVisible());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(board().pos(), QPoint(0, 0));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // frameGeometry() includes the window frame, so it is the outer edge that touches the corner
    // of the screen.
    EXPECT_EQ(panel().frameGeometry().bottomRight(), screen.bottomRight());
    EXPECT_EQ(panel().windowTitle(), "集中操作盤");
    // No fares until the first route setting.
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(board().cell(i).shownText().trimmed(), "") << i;
    // These stay disabled until a route is set; the lamp test case below sees two of them enabled
    // afterwards.
    EXPECT_FALSE(child<QPushButton>(panel(), "Command2(0)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(panel(), "Command2(1)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(panel(), "Check1")->isEnabled());
    // The settings button opens the options dialog.
    EXPECT_TRUE(child<QPushButton>(panel(), "Command4")->isEnabled());
}

TEST_F(ProgramTest, KeyedRouteAndSectionFillTheDisplays) {
    keys({Qt::Key_Slash, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3});
    // The display holds five digits: 0, 0, 0, 1, 2 fill it and the 3 is dropped. The seven sounds
    // are the slash and six digits.
    EXPECT_EQ(display(0), "00012");
    EXPECT_EQ(sound->played.size(), 7);  // the ignored sixth digit sounds too
    keys({Qt::Key_Asterisk, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4});
    // The section takes three digits, so the 4 is dropped.
    EXPECT_EQ(display(2), "123");
    // The numeric keypad's keys are the same keys.
    QTest::keyClick(&panel(), Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClick(&panel(), Qt::Key_7, Qt::KeypadModifier);
    // The asterisk starts the section afresh, so 7 replaces 123 instead of being added to it.
    EXPECT_EQ(display(2), "7");
}

TEST_F(ProgramTest, ResetRunsTheLampTestThenShowsTheFirstStop) {
    QStringList duringTest;
    // The hook runs inside the program's wait, the one moment when the lamp test can be seen.
    // Three recorded texts and a single wait of 3000 show that it ran once.
    fakes.waiter.onWait = [&](int) {
        duringTest << board().cell(1).shownText() << board().cell(60).shownText() << stripText();
    };
    keys({Qt::Key_Slash, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_1, Qt::Key_2});
    keys({Qt::Key_Asterisk, Qt::Key_1, Qt::Key_Return});
    EXPECT_EQ(fakes.waiter.waits, std::vector<int>{3000});
    EXPECT_EQ(duringTest, QStringList({"8888", "8888", "系統設定"}));
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(cell(i), QString::number(10 + i)) << i;
    EXPECT_EQ(stripText(), "停留所1");
    EXPECT_TRUE(child<QPushButton>(panel(), "Command2(1)")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(panel(), "Check1")->isEnabled());
}

TEST_F(ProgramTest, SteppingMovesOneStopAndStopsAtBothEnds) {
    setRoute12();
    // Sounds are counted from here because setting the route has already played some.
    const auto before = sound->played.size();
    QTest::keyClick(&panel(), Qt::Key_Left);  // already at the first stop
    EXPECT_EQ(sound->played.size(), before);
    EXPECT_EQ(stripText(), "停留所1");

    QStringList names;
    // Right, Plus and Space step alike. The fourth press comes at the last stop, so the name
    // repeats.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Plus, Qt::Key_Space, Qt::Key_Right}) {
        QTest::keyClick(&board(), k);  // keys work on the board window too
        names << stripText();
    }
    EXPECT_EQ(names, QStringList({"停留所2", "停留所3", "停留所4", "停留所4"}));
    EXPECT_EQ(cell(5), "45");
    // Four presses but three sounds: a press that cannot move the ride is silent.
    EXPECT_EQ(sound->played.size(), before + 3);
    EXPECT_EQ(sound->played.last(), "step.wav S2 0 0");

    // Three presses go back from stop 4 to stop 1 and the fourth has no effect, leaving the
    // zero-based index at 0.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&panel(), Qt::Key_Minus);
    EXPECT_EQ(program->data().stopIndex, 0);
    EXPECT_EQ(cell(5), "15");
}

TEST_F(ProgramTest, RejectedRoutesShowTheirMessagesAndKeepTheStop) {
    setRoute12();
    // Route 7 has a file without records, while route 9 has no file at all; the two give different
    // messages.
    writeBytes(dir.filePath("7.hy3"), FareFile::encode({}));
    struct Case {
        std::vector<Qt::Key> keys;
        QString message;
    };
    // Section 4 is refused on this four-stop route, whereas the display clear test below keys
    // section 3 and is accepted.
    const Case cases[] = {
        {{Qt::Key_Slash, Qt::Key_9, Qt::Key_Return}, RouteMessages::noData()},
        {{Qt::Key_Slash, Qt::Key_7, Qt::Key_Return}, RouteMessages::zeroRecords()},
        {{Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_4, Qt::Key_Return},
         RouteMessages::sectionTooLarge()},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that front() is the message of this case. The fatal size check
        // guards front() against an empty list.
        fakes.messages.shown.clear();
        for (Qt::Key k : c.keys) QTest::keyClick(&panel(), k);
        ASSERT_EQ(fakes.messages.shown.size(), 1u);
        const auto& shown = fakes.messages.shown.front();
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.title, QString());  // the application's title
        EXPECT_EQ(shown.buttons, MessageBoxes::Buttons::Ok);
        EXPECT_EQ(shown.icon, MessageBoxes::Icon::None);
        // Cell 1 and the strip still belong to stop 1 of route 12, so a refused entry leaves the
        // running ride as it was.
        EXPECT_EQ(cell(1), "11");
        EXPECT_EQ(stripText(), "停留所1");
    }
}

TEST_F(ProgramTest, ListPanelResetWorksOnceItIsInFront) {
    // Keys of the keypad do nothing while the list panel is in front.
    QTest::mouseDClick(child<PanelFrame>(panel(), "Frame1(1)"), Qt::LeftButton, Qt::NoModifier,
                       QPoint(3, 150));
    EXPECT_EQ(panel().entry().backPanel, 1);
    // childAt() gives the topmost widget at the point, which proves that the list panel really
    // lies in front and is not merely marked so.
    EXPECT_EQ(panel().childAt(QPoint(60, 150)), child<QPushButton>(panel(), "Command1(0)"));
    keys({Qt::Key_Slash, Qt::Key_1});
    EXPECT_EQ(display(0), "");
    EXPECT_TRUE(sound->played.isEmpty());

    // Row 1 here and row 2 in the next list make up route 12; the remaining lists keep their rows.
    child<QListWidget>(panel(), "List2(3)")->setCurrentRow(1);
    child<QListWidget>(panel(), "List2(4)")->setCurrentRow(2);
    keys({Qt::Key_Enter});
    EXPECT_EQ(program->data().route, "12");
    EXPECT_EQ(stripText(), "停留所1");
}

TEST_F(ProgramTest, DisplayClearBlanksTheBoardAndHoldsTheControls) {
    // Section 3 makes the ride begin at the third stop, which is index 2.
    keys({Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_3, Qt::Key_Return});
    child<QPushButton>(panel(), "Check1")->click();
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(board().cell(i).shownText().trimmed(), "") << i;
    EXPECT_EQ(stripText(), "");
    EXPECT_FALSE(child<PanelFrame>(panel(), "Frame1(0)")->isEnabled());
    EXPECT_FALSE(child<PanelFrame>(panel(), "Frame1(1)")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(panel(), "Command2(1)")->isEnabled());
    EXPECT_FALSE(child<QWidget>(panel(), "Frame6")->isEnabled());
    QTest::keyClick(&panel(), Qt::Key_Right);  // held: nothing moves
    EXPECT_EQ(program->data().stopIndex, 2);

    // The second click undoes the clear: the controls work again and the ride is still at stop 3,
    // whose cell 3 shows 10 * 3 + 3 = 33.
    child<QPushButton>(panel(), "Check1")->click();
    EXPECT_TRUE(child<QPushButton>(panel(), "Command2(1)")->isEnabled());
    EXPECT_EQ(stripText(), "停留所3");
    EXPECT_EQ(cell(3), "33");
    // Cells below the section are not written by the board update.
    EXPECT_EQ(board().cell(2).shownText().trimmed(), "");
}

TEST_F(ProgramTest, SlidersSetTheStripAtEveryChange) {
    child<QSlider>(panel(), "HScroll1(0)")
        ->setValue(child<QSlider>(panel(), "HScroll1(0)")->maximum());
    EXPECT_EQ(child<QLabel>(panel(), "Label1(0)")->text(), "2000");
    EXPECT_EQ(board().strip().speed(), 2000);
    // The second slider sets the wait before scrolling and must leave the speed from the first one
    // alone.
    child<QSlider>(panel(), "HScroll1(1)")->setValue(1200);
    EXPECT_EQ(board().strip().scrollStartWait(), 1200);
    EXPECT_EQ(board().strip().speed(), 2000);
}

TEST_F(ProgramTest, VersionBoxHoldsTheBoardWhileOpen) {
    // Starts as true so that the test fails if the box never opens and the hook does not run.
    bool boardEnabledDuringBox = true;
    ScriptedDialogs& dialogs = fakes.dialogs;
    dialogs.during = [&] { boardEnabledDuringBox = board().isEnabled(); };
    child<QPushButton>(panel(), "Command8")->click();
    EXPECT_EQ(dialogs.lastKind, 1);
    EXPECT_NE(dialogs.lastOwner, nullptr);
    ASSERT_EQ(dialogs.informationTexts.size(), 1u);
    // Taken from the program itself, so a new version number needs no change here. Only the start
    // of the text is compared.
    const ProgramVersion v = Program::version();
    EXPECT_TRUE(
        dialogs.informationTexts[0].startsWith(QString("型番：386\r\nバージョン：%1.%2.%3\r\n\r\n")
                                                   .arg(v.major)
                                                   .arg(v.minor)
                                                   .arg(v.patch)));
    EXPECT_FALSE(boardEnabledDuringBox);
    EXPECT_TRUE(board().isEnabled());
}

TEST_F(ProgramTest, QuitAsksAndEndsOnlyOnYes) {
    setRoute12();
    fakes.messages.answer = MessageBoxes::Result::No;
    panel().close();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(sound->closeAll, 0);
    EXPECT_EQ(stripText(), "停留所1");
    // A reference into the list, so its fields are checked before the next close adds another box.
    const auto& asked = fakes.messages.shown.back();
    EXPECT_EQ(asked.text, "ミルネアを終了しますか？");
    EXPECT_EQ(asked.title, "ミルネアの終了確認");
    EXPECT_EQ(asked.buttons, MessageBoxes::Buttons::YesNo);
    EXPECT_EQ(asked.icon, MessageBoxes::Icon::Question);

    // Closing the board asks the same question.
    board().close();
    EXPECT_TRUE(board().isVisible());
    // One question for each close; answering No has left both windows open.
    EXPECT_EQ(fakes.messages.shown.size(), 2u);

    fakes.messages.answer = MessageBoxes::Result::Yes;
    panel().close();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(sound->closeAll, 1);
    EXPECT_EQ(stripText(), "");
}

TEST_F(ProgramTest, DemoRouteIsFoundInTheCurrentFolder) {
    const QString demo = QStringLiteral(MILNEA_DEMO_DIR);
    if (!QFile::exists(demo + "/12.hy3")) GTEST_SKIP() << "demo route not built";
    const QString old = QDir::currentPath();
    QDir::setCurrent(demo);
    program->options().set(opt::fareFolder, "");
    setRoute12();
    // The current folder belongs to the whole process, so it is put back before the first check.
    QDir::setCurrent(old);
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_FALSE(stripText().isEmpty());
    EXPECT_TRUE(child<QPushButton>(panel(), "Command2(1)")->isEnabled());
}

}  // namespace

namespace {

TEST_F(ProgramTest, OptionsDialogAndBacklightReachTheBoard) {
    OptionsDialog& dialog = program->optionDialog();
    EXPECT_FALSE(dialog.isVisible());
    // The dialog is a view on the program's options.
    program->options().set(opt::labelColourOn1, 0x0000FFu);
    program->options().set(opt::stripDotColour, 0x00FF00u);
    dialog.onOkPressed();
    EXPECT_EQ(board().strip().foreColor(), 0x00FF00u);
    // The label stays white although its ON1 colour has been set, because the backlight is still
    // off; choosing ON1 below brings the colour out.
    EXPECT_EQ(board().numberLabel(7).foreColor(), 0xFFFFFFu);  // OFF
    child<QRadioButton>(panel(), "Option4(1)")->click();
    EXPECT_EQ(board().numberLabel(7).foreColor(), 0x0000FFu);
    // Applying again keeps the panel's mode.
    dialog.applyOptions();
    // A different label from the one above, so the colour is seen at both ends of the board.
    EXPECT_EQ(board().numberLabel(60).foreColor(), 0x0000FFu);
    EXPECT_TRUE(child<QRadioButton>(panel(), "Option4(1)")->isChecked());
}

}  // namespace
