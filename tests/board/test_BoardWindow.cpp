/*
 * Drives one board window through its fixture and checks what it holds and does: layout, names,
 * hit-testing, accessibility, loading, double-clicks, drags and redraws. Values go in through the
 * board state or simulated mouse input, and the tests then read them back from the window's cells,
 * labels, strip and lamp. Many tests look at the freshly built board; others call onLoad() first,
 * which clears the cells and moves the window to the screen's corner, so values have to be written
 * after it. Dialog answers and the window system's part in a drag are scripted by the fixture, so
 * no real dialog is needed.
 */
#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "BoardFixture.h"
#include "platform/Failure.h"
#include "ui/BoardAccessible.h"
#include "ui/BoardSetup.h"
#include "ui/PanelPicture.h"
#include "widgets/segments/DigitFormat.h"

namespace {

// The steps between columns are 56 or 57 pixels, so the positions must come from a table and not
// from one fixed pitch. The last cell ends at 631 + 52 = 683, inside the 704 pixel width.
constexpr int kColumnLeftPx[10] = {121, 178, 235, 291, 348, 404, 461, 518, 574, 631};
// Row steps vary between 38 and 41 pixels. A label is 16 high and ends one or two pixels above its
// cell: in the first row 28 + 16 = 44 against a cell top of 45.
constexpr int kCellTopPx[6] = {45, 85, 126, 164, 205, 244};
constexpr int kLabelTopPx[6] = {28, 68, 108, 147, 188, 227};

TEST_F(BoardTest, IsAFramelessWindowOfTheBoardsSize) {
    EXPECT_TRUE(board.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(board.isWindow());
    EXPECT_EQ(board.size(), QSize(704, 289));
    EXPECT_EQ(board.windowTitle(), QStringLiteral("Form2"));
    EXPECT_EQ(board.objectName(), QStringLiteral("Form1"));
}

TEST_F(BoardTest, CellsAndLabelsSitAtTheirTablePositions) {
    for (int i = 1; i <= 60; ++i) {
        // Cells count from 1, row by row, ten to a row. Cell 48 gives r = 47 / 10 = 4 and c = 47 %
        // 10 = 7, which is x 518 and y 205.
        const int r = (i - 1) / 10, c = (i - 1) % 10;
        SCOPED_TRACE(i);
        EXPECT_EQ(board.cell(i).geometry(), QRect(kColumnLeftPx[c], kCellTopPx[r], 52, 20));
        EXPECT_EQ(board.numberLabel(i).geometry(), QRect(kColumnLeftPx[c], kLabelTopPx[r], 52, 16));
        EXPECT_EQ(board.cell(i).digitCount(), 4);
        EXPECT_EQ(board.cell(i).sizeStep(), 0);
        EXPECT_TRUE(board.cell(i).userSettable());
        // These four cells start with a shift of 1 before any load or dialog; later tests rely on
        // the same exception.
        const bool shifted = i == 48 || i == 50 || i == 58 || i == 60;
        EXPECT_EQ(board.cell(i).shift(), shifted ? 1 : 0);
        EXPECT_EQ(board.cell(i).zeroMode(), 0);
        EXPECT_EQ(board.cell(i).fillZero(), 0);
        EXPECT_FALSE(board.cell(i).isHidden());
        // Labels never overlap their cells.
        EXPECT_FALSE(board.numberLabel(i).geometry().intersects(board.cell(i).geometry()));
        // The lowest right corner is cell 60's: 631 + 52 = 683 and 244 + 20 = 264, within 704 x
        // 289.
        EXPECT_TRUE(board.rect().contains(board.cell(i).geometry()));
    }
    EXPECT_EQ(board.strip().geometry(), QRect(32, 47, 37, 196));
}

TEST_F(BoardTest, EveryControlHasItsIndexedName) {
    EXPECT_EQ(board.cell(12).objectName(), QStringLiteral("Degit(12)"));
    EXPECT_EQ(board.cell(0).objectName(), QStringLiteral("Degit(0)"));
    EXPECT_EQ(board.numberLabel(3).objectName(), QStringLiteral("lblSeiriNum(3)"));
    EXPECT_EQ(board.clockDigits(1).objectName(), QStringLiteral("TimeDegit(1)"));
    EXPECT_EQ(board.strip().objectName(), QStringLiteral("ChimeiCtl"));
}

TEST_F(BoardTest, EverythingIsPaintedByTheWindowAndCellsFoundByPoint) {
    // No widget of their own (cells, labels, strip): the window draws and hit-tests them.
    QList<QWidget*> inside;
    // Child widgets that are windows of their own, such as dialogs, do not lie on the board's
    // surface and are left out.
    for (QWidget* w : board.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) inside << w;
    EXPECT_EQ(inside, QList<QWidget*>{});
    for (int i = 1; i <= 60; ++i) {
        const QRect g = board.cell(i).geometry();
        ASSERT_EQ(board.cellAt(g.topLeft()), i);
        // QRect::bottomRight() is the last pixel inside the rectangle, so both extreme corners
        // must still count as the cell.
        ASSERT_EQ(board.cellAt(g.bottomRight()), i);
    }
    // The gaps, the labels and the hidden template are no cells.
    EXPECT_EQ(board.cellAt(board.cell(1).geometry().topLeft() - QPoint(1, 0)), 0);
    EXPECT_EQ(board.cellAt(board.numberLabel(1).geometry().center()), 0);
    // Index 0 is the hidden template and 0 is also the answer for "no cell", so the template could
    // never be told apart from a miss.
    EXPECT_EQ(board.cellAt(board.cell(0).geometry().center()), 0);
    // Hiding leaves the geometry as it is, so the same point that hit cell 3 above must now miss.
    board.cell(3).hide();
    EXPECT_EQ(board.cellAt(board.cell(3).geometry().center()), 0);
}

TEST_F(BoardTest, PaintedPartsAreNamedToAssistiveTools) {
    // Comes before the query because Qt keeps the interface it first creates for an object; one
    // made earlier would stay in use.
    BoardAccessible::install();
    board.onLoad();
    board.state().SetCellValue(5, 150);
    board.state().showName(QStringLiteral("市役所前"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&board);
    ASSERT_NE(iface, nullptr);
    // 60 cells and 60 labels make 120; a lower bound leaves room for the strip, the lamp and other
    // parts.
    EXPECT_GE(iface->childCount(), 120);
    // childAt() expects screen coordinates, while the geometries are relative to the board.
    const auto at = [&](const QRect& local) {
        return iface->childAt(board.mapToGlobal(local.center()).x(),
                              board.mapToGlobal(local.center()).y());
    };
    QAccessibleInterface* cell = at(board.cell(5).geometry());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::StaticText);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("150"));
    EXPECT_EQ(cell->rect().size(), board.cell(5).geometry().size());
    EXPECT_EQ(cell->parent(), iface);
    // Assistive tools walk the tree both ways, so parent, index and child have to agree with one
    // another.
    EXPECT_EQ(iface->child(iface->indexOfChild(cell)), cell);
    QAccessibleInterface* label = at(board.numberLabel(5).geometry());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("５"));
    EXPECT_NE(label, cell);
    QAccessibleInterface* strip = at(board.strip().geometry());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("市役所前"));
    EXPECT_EQ(strip->rect().size(), board.strip().geometry().size());
    // The stop lamp only once it is shown, and whether it is lit.
    QAccessibleInterface* underLamp = at(board.stopLamp().geometry());
    // Before the lamp is shown its area may hold nothing or some other part. The null test comes
    // first so that text() is not called on a missing interface.
    EXPECT_TRUE(underLamp == nullptr || underLamp->text(QAccessible::Name) != "とまります");
    board.stopLamp().show();
    board.stopLamp().setLit(true);
    // Lamp and window are both shown before the query, since the last check expects the lamp not
    // to be reported as invisible.
    board.show();
    QAccessibleInterface* lamp = at(board.stopLamp().geometry());
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->text(QAccessible::Name), QStringLiteral("とまります"));
    EXPECT_EQ(lamp->text(QAccessible::Description), QStringLiteral("点灯"));
    EXPECT_FALSE(lamp->state().invisible);
}

TEST_F(BoardTest, TemplatesAndClockAreHidden) {
    EXPECT_TRUE(board.cell(0).isHidden());
    // A hidden template still has its geometry, which is checked here although nothing of it is
    // drawn.
    EXPECT_EQ(board.cell(0).geometry(), QRect(140, 2, 52, 20));
    EXPECT_TRUE(board.numberLabel(0).isHidden());
    EXPECT_EQ(board.numberLabel(0).geometry(), QRect(79, 3, 52, 16));
    EXPECT_EQ(board.numberLabel(0).text(), QStringLiteral("１"));
    EXPECT_EQ(board.numberLabel(0).fontName(), QStringLiteral("カナリエ数字平体"));
    EXPECT_DOUBLE_EQ(board.numberLabel(0).fontSize(), 12.75);
    EXPECT_TRUE(board.numberLabel(0).fontBold());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(board.clockDigits(i).isHidden());
        EXPECT_EQ(board.clockDigits(i).digitCount(), 2);
    }
    EXPECT_EQ(board.clockDigits(0).geometry(), QRect(363, 2, 26, 20));
    EXPECT_EQ(board.clockDigits(1).geometry(), QRect(390, 2, 26, 20));
}

TEST_F(BoardTest, IndexesOutsideTheArraysFail) {
    // Valid indexes run from 0 to 60, the template included, so -1 and 61 are the nearest wrong
    // ones on either side.
    for (int bad : {-1, 61}) {
        EXPECT_THROW(board.cell(bad), Failure);
        EXPECT_THROW(board.numberLabel(bad), Failure);
    }
    EXPECT_THROW(board.clockDigits(2), Failure);
    EXPECT_THROW(board.backlightPicture(3), Failure);
    try {
        // The window accepts cell(0), but the state refuses to write it. The try block is there to
        // read the error number, which EXPECT_THROW would not show; FAIL() is reached if nothing
        // is thrown.
        board.state().SetCellValue(0, 5);
        FAIL() << "cell 0 is not a fare cell";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), Failure::SubscriptOutOfRange);
    }
    EXPECT_THROW(board.state().lightAll(61, true), Failure);
}

TEST_F(BoardTest, CellsShowOnlyTheirBackgroundUntilTheirFirstRedraw) {
    // Taken before any value is written or load has run, so the surface must be one flat grey. The
    // mask in the loop drops the alpha byte.
    const QImage s = board.cell(7).surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.pixel(x, y) & 0xFFFFFF, 0x808080u);
}

TEST_F(BoardTest, LoadGivesBlankCellsDefaultsAndTheTopLeftCorner) {
    // Gives the load something to undo: without the move and the value, the checks for the corner
    // and the blank cell could pass on the starting state alone.
    board.move(50, 60);
    board.cell(3).setValue(150);
    board.onLoad();
    for (int i = 1; i <= 60; ++i) {
        EXPECT_EQ(board.cell(i).shownText(), QString()) << i;
        // The cleared value is an empty string, not the number 0.
        EXPECT_EQ(board.cell(i).value(), ScalarValue(QString())) << i;
        EXPECT_EQ(board.numberLabel(i).text(), BoardSetup::fullWidthNumber(i, false));
        EXPECT_EQ(board.numberLabel(i).fontName(), QStringLiteral("K_NumC1"));
    }
    // The four shifted cells keep their shift for the next redraw.
    EXPECT_EQ(board.cell(48).shift(), 1);
    EXPECT_EQ(board.pos(), QPoint(0, 0));
    EXPECT_EQ(board.picture(), PanelPicture::builtIn());
    // After a load the three backlight pictures are equal to one another.
    EXPECT_EQ(board.backlightPicture(1), board.backlightPicture(0));
    EXPECT_EQ(board.backlightPicture(2), board.backlightPicture(0));
    EXPECT_EQ(board.mask(), QRegion(0, 0, 704, 289));
    EXPECT_TRUE(options.get(opt::labelsShown));
}

TEST_F(BoardTest, LoadRunsTheLaterStepsInOrderAndPlacesThePanel) {
    QStringList steps;
    QWidget panel;
    panel.resize(300, 200);
    board.setLoadHooks({[&] {
                            steps << QStringLiteral("panel");
                            // The panel sees the board's defaults already in place.
                            EXPECT_EQ(board.numberLabel(60).text(), QStringLiteral("６０"));
                            panel.show();
                            // The board first learns of the panel here, in the middle of onLoad(),
                            // so the placement checked at the end cannot happen before this hook
                            // has run.
                            board.setControlPanel(&panel);
                        },
                        [&] {
                            steps << QStringLiteral("ini");
                            // The settings file finds the board at the corner with its region.
                            EXPECT_EQ(board.pos(), QPoint(0, 0));
                            EXPECT_FALSE(board.mask().isEmpty());
                        }});
    board.onLoad();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("panel"), QStringLiteral("ini")}));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // frameGeometry() includes the window frame, so it is the outer edge that meets the screen's
    // corner, not the panel's contents.
    EXPECT_EQ(panel.frameGeometry().bottomRight(), screen.bottomRight());
}

TEST_F(BoardTest, LoadWithoutHooksOrPanelStillCompletes) {
    // Empty hooks cannot be called, so the load has to pass over them and over the missing panel
    // and still reach its last steps.
    board.setLoadHooks({});
    board.onLoad();
    EXPECT_EQ(board.controlPanel(), nullptr);
    EXPECT_EQ(board.pos(), QPoint(0, 0));
}

// Prepares a loaded board with a value in cells 1 to 60, a control panel and a scripted format
// dialog. The tests set the dialog's answer, double-click a cell and see which cells took it.
class DoubleClickTest : public BoardTest {
  protected:
    ScriptedDialogs& dialogs = fakes.dialogs;
    QWidget panel;
    // Starts as true, so the test expecting false also fails if the dialog never ran.
    bool panelEnabledDuringDialog = true;

    void SetUp() override {
        // An answer other than 1 may still carry edits: the clicked cell keeps them.
        dialogs.editsWhenCancelled = true;
        // Runs while the fake dialog is open and records whether the panel is locked at that
        // moment.
        dialogs.during = [this] { panelEnabledDuringDialog = panel.isEnabled(); };
        board.setControlPanel(&panel);
        board.onLoad();
        // Must follow onLoad(), which would clear the values. Multiples of ten differ from cell to
        // cell and, up to 600, fit four digits.
        for (int i = 1; i <= 60; ++i) board.state().SetCellValue(i, i * 10);
    }
};

TEST_F(DoubleClickTest, ConfirmedSettingsReachEveryCellWithinItsLimits) {
    // The answer reads result, zero mode, shift, fill; a result of 1 means confirmed. The fill of
    // 5 is above its limit and arrives as 4 in the cells.
    dialogs.digitFormat = {1, 1, 3, 5};
    // A real mouse event, so the way from the point to the cell is covered too; the tests below
    // call the handler directly.
    QTest::mouseDClick(&board, Qt::LeftButton, {},
                       board.cell(12).geometry().topLeft() + QPoint(5, 5));
    EXPECT_EQ(dialogs.digitFormatCalls, 1);
    // The dialog is told the digit count of the cell, which is 4.
    EXPECT_EQ(dialogs.lastDigits, 4);
    EXPECT_FALSE(panelEnabledDuringDialog);
    EXPECT_TRUE(panel.isEnabled());
    for (int i = 1; i <= 60; ++i) {
        SCOPED_TRACE(i);
        const DigitRow& d = board.cell(i);
        EXPECT_EQ(d.zeroMode(), 1);
        EXPECT_EQ(d.shift(), 3);
        EXPECT_EQ(d.fillZero(), 4);
        EXPECT_EQ(d.value(), ScalarValue(i * 10));
        // Redrawn at once with the new settings.
        EXPECT_EQ(board.cell(i).shownText(), DigitFormat::shownText(i * 10, 1, 4, 3, 4));
    }
    // The template is not one of the cells.
    EXPECT_EQ(board.cell(0).shift(), 0);
}

// Cells 48, 50, 58 and 60 start with shift 1, so a confirmed 0 has to overwrite it and not be
// taken as "unchanged".
TEST_F(DoubleClickTest, ConfirmedSettingsReplaceTheInitialShift) {
    dialogs.digitFormat = {1, 2, 0, 2};
    board.onCellDoubleClicked(1);
    for (int i : {48, 50, 58, 60}) {
        EXPECT_EQ(board.cell(i).shift(), 0);
        // shownText() takes the fill before the shift, the reverse of the dialog's answer: value,
        // zero mode 2, fill 2, shift 0, four digits.
        EXPECT_EQ(board.cell(i).shownText(), DigitFormat::shownText(i * 10, 2, 2, 0, 4));
    }
}

TEST_F(DoubleClickTest, AnyOtherResultChangesOnlyTheClickedCell) {
    // Result 0 is not a confirmation. Zero mode 3 is within range and stays, while shift 9 becomes
    // 3 and fill 9 becomes 4.
    dialogs.digitFormat = {0, 3, 9, 9};
    board.onCellDoubleClicked(20);
    EXPECT_TRUE(panel.isEnabled());
    // The clicked cell keeps what the dialog handed back, within its limits.
    EXPECT_EQ(board.cell(20).zeroMode(), 3);
    EXPECT_EQ(board.cell(20).shift(), 3);
    EXPECT_EQ(board.cell(20).fillZero(), 4);
    // The state must hold the limited numbers as well, or the next write could bring the raw ones
    // back. Its order is shift, zero mode, fill.
    EXPECT_EQ(board.state().cell(20).format, (BoardState::CellFormat{3, 3, 4}));
    for (int i = 1; i <= 60; ++i) {
        if (i == 20) continue;
        EXPECT_EQ(board.cell(i).zeroMode(), 0) << i;
        EXPECT_EQ(board.cell(i).shift(), (i == 48 || i == 50 || i == 58 || i == 60) ? 1 : 0);
        EXPECT_EQ(board.cell(i).fillZero(), 0) << i;
        EXPECT_EQ(board.cell(i).value(), ScalarValue(i * 10));
    }
}

TEST_F(DoubleClickTest, CellsNotOpenToTheUserOpenNoDialog) {
    board.cell(5).setUserSettable(false);
    // A confirming answer with shift 1: had the dialog opened, cell 6 would show that shift, which
    // is why a neighbour is checked below.
    dialogs.digitFormat = {1, 1, 1, 1};
    board.onCellDoubleClicked(5);
    EXPECT_EQ(dialogs.digitFormatCalls, 0);
    EXPECT_EQ(board.cell(6).shift(), 0);
    EXPECT_TRUE(panel.isEnabled());
}

// Shows a loaded board on screen for drags with simulated mouse input. The load puts it at (0, 0),
// so the position after a drag equals the distance moved.
class DragTest : public BoardTest {
  protected:
    void SetUp() override {
        board.onLoad();
        board.show();
        // A failed ASSERT in SetUp() keeps the test body from running against a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    }
};

TEST_F(DragTest, LeftPressOnTheSurfaceMovesTheWindow) {
    const QPoint surface(10, 280);  // the panel below the last row
    ASSERT_EQ(board.childAt(surface), nullptr);
    QTest::mousePress(&board, Qt::LeftButton, {}, surface);
    // Counts the requests to the window system, including one that is turned down, as here.
    EXPECT_EQ(board.systemDrags, 1);
    // Where the window system offers no move, the board follows the mouse itself.
    QTest::mouseMove(&board, surface + QPoint(30, 20));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, surface + QPoint(30, 20));
    EXPECT_EQ(board.pos(), QPoint(30, 20));
}

TEST_F(DragTest, WindowSystemMoveIsPreferred) {
    // The window system now accepts the move. The board must then leave the mouse alone, so its
    // position stays (0, 0) despite the 30 pixel movement; following it as well would move the
    // window twice.
    board.systemDragWorks = true;
    QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(10, 280));
    QTest::mouseMove(&board, QPoint(40, 280));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(40, 280));
    EXPECT_EQ(board.systemDrags, 1);
    EXPECT_EQ(board.pos(), QPoint(0, 0));
}

TEST_F(DragTest, OtherButtonsAndPressesOnControlsDoNotDrag) {
    QTest::mousePress(&board, Qt::RightButton, {}, QPoint(10, 280));
    QTest::mouseRelease(&board, Qt::RightButton, {}, QPoint(10, 280));
    QTest::mousePress(&board, Qt::MiddleButton, {}, QPoint(10, 280));
    QTest::mouseRelease(&board, Qt::MiddleButton, {}, QPoint(10, 280));
    // The cells, labels and strip the window paints itself.
    for (const QRect& control :
         {board.cell(1).geometry(), board.numberLabel(1).geometry(), board.strip().geometry()}) {
        // Five pixels in from the corner lies inside the cell, the label and the strip alike.
        const QPoint on = control.topLeft() + QPoint(5, 5);
        QTest::mousePress(&board, Qt::LeftButton, {}, on);
        QTest::mouseMove(&board, on + QPoint(20, 5));
        QTest::mouseRelease(&board, Qt::LeftButton, {}, on + QPoint(20, 5));
    }
    // Not even a request may have been made, whichever button or control was pressed.
    EXPECT_EQ(board.systemDrags, 0);
    EXPECT_EQ(board.pos(), QPoint(0, 0));
}

TEST_F(BoardTest, PositionIsInTwips) {
    // A pixel is 15 twips here: 1500 / 15 = 100 and 3000 / 15 = 200.
    board.moveToTwips({1500, 3000});
    EXPECT_EQ(board.pos(), QPoint(100, 200));
    const auto info = board.positionInTwips();
    EXPECT_EQ(info.left, 1500);
    EXPECT_EQ(info.top, 3000);
    // -150 / 15 = -10 shows that negative positions are kept; 22 / 15 = 1.47 becomes 1.
    board.moveToTwips({-150, 22});  // rounded to whole pixels
    EXPECT_EQ(board.pos(), QPoint(-10, 1));
}

TEST_F(BoardTest, TheWindowDrawsItsState) {
    BoardState& state = board.state();
    // Two narrower interfaces of the same state object: what is written through either must reach
    // the window.
    BoardCells& cells = state;
    StopNameDisplay& strip = state;
    cells.SetCellValue(5, 150);
    EXPECT_EQ(board.cell(5).value(), ScalarValue(150));
    EXPECT_EQ(board.cell(5).shownText(), QStringLiteral("150"));
    cells.lightAll(60, true);
    EXPECT_EQ(board.cell(60).shownText(), QStringLiteral("8888"));
    cells.lightAll(60, false);
    EXPECT_EQ(board.cell(60).shownText(), QString());
    strip.showName(QStringLiteral("市役所前"));
    EXPECT_EQ(board.strip().text(), QStringLiteral("市役所前"));

    // A format shows from the cell's next write; the digits take it at once.
    state.setFormat(7, {1, 0, 3});
    EXPECT_EQ(board.cell(7).shift(), 1);
    EXPECT_EQ(board.cell(7).fillZero(), 3);
    cells.SetCellValue(7, 5);
    // Fill 3 pads the 5 to "005", and shift 1 moves it one place left, leaving a blank in the last
    // of the four digits.
    EXPECT_EQ(board.cell(7).shownText(), QStringLiteral("005 "));
    // Limited as the digits limit it.
    state.setFormat(7, {9, 7, 9});
    // Shift and fill are capped at 3 and 4, but a zero mode out of range falls back to 0: 7 gives
    // 0, not the highest mode.
    EXPECT_EQ(state.cell(7).format, (BoardState::CellFormat{3, 0, 4}));
    EXPECT_EQ(board.cell(7).shift(), 3);

    state.setLabel(3, {QStringLiteral("券"), QStringLiteral("ＭＳ Ｐゴシック")});
    EXPECT_EQ(board.numberLabel(3).text(), QStringLiteral("券"));
    EXPECT_EQ(board.numberLabel(3).fontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    state.setLabelColour(0x0000FF);
    EXPECT_EQ(board.numberLabel(60).foreColor(), 0x0000FFu);
    state.setLabelsVisible(false);
    EXPECT_TRUE(board.numberLabel(1).isHidden());

    state.setScroll(40, 700);
    EXPECT_EQ(board.strip().speed(), 40);
    EXPECT_EQ(board.strip().scrollStartWait(), 700);
}

// Disabled while a dialog of the panel is open, the board looks the same and
// is not painted anew: the dialog opens without waiting for it.
TEST_F(BoardTest, DisablingTheBoardNeitherChangesNorRepaintsIt) {
    struct PaintCount : QObject {
        int paints = 0;
        // Returning false lets the event go on to the board, so counting does not alter how it
        // paints.
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    board.state().SetCellValue(5, 150);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    // Works off the paints still pending from show(), which would otherwise be counted against the
    // disabling.
    QCoreApplication::processEvents();
    const QImage enabled = board.grab().toImage();
    board.installEventFilter(&count);
    board.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
    // grab() makes the board paint itself, so the counter is taken off around it and put back for
    // the second half.
    board.removeEventFilter(&count);
    EXPECT_EQ(board.grab().toImage(), enabled);
    board.installEventFilter(&count);
    board.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
}

// Runs without onLoad(): the state and the digits must agree on the shifts from the moment they
// are built.
TEST_F(BoardTest, CellsStartInTheirBuiltInFormats) {
    for (int i = 1; i <= 60; ++i) {
        const int16_t shift = (i == 48 || i == 50 || i == 58 || i == 60) ? 1 : 0;
        EXPECT_EQ(board.state().cell(i).format.shift, shift) << i;
        EXPECT_EQ(board.cell(i).shift(), shift) << i;
    }
}

TEST_F(BoardTest, ClearingTheClockEmptiesBothClockGroups) {
    for (int i = 0; i < 2; ++i) board.clockDigits(i).setValue(12.0);
    board.clearClock();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(board.clockDigits(i).value(), ScalarValue(QString())) << i;
        // trimmed() accepts a group that shows blanks as well as one that shows an empty text.
        EXPECT_EQ(board.clockDigits(i).shownText().trimmed(), QString()) << i;
    }
}

}  // namespace
