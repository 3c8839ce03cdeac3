/*
 * Checks that the ticket preview draws from the values of the current stop. The first test
 * collects values from a route table, the options, a date and a fake clock, passes them to a
 * TicketPreviewArea, and reads back what the recording plug-in received. The fixture after it
 * starts a whole Program with the demo plug-in and works it through key presses and button clicks,
 * comparing the preview's images before and after. State carries over from step to step in both
 * tests, so their steps cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/Program.h"
#include "core/BoardUpdate.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "core/RouteTable.h"
#include "sound/Announcements.h"
#include "support/FindWidget.h"
#include "support/RecordingFakes.h"
#include "support/RecordingSeiriken.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/ControlPanel.h"
#include "ui/OptionsDialog.h"
#include "ui/TicketPreviewArea.h"

namespace {}  // namespace

TEST(TicketPreview, PluginGetsTheStopsValues) {
    FakeServices fakes;
    OptionsModel options(fakes.clock);
    options.set(opt::ticketPlugin, "/plugins/a.4SP");
    RouteTable data;
    auto route = makeRoute(6);
    // Row 5 of the draw call below belongs to the record at index 4, so this 3 must come back as
    // ticketNo.
    route[4].ticketNumber = 3;
    data.loadRecords(route);
    // The leading zeros are dropped on the way to the plug-in: "00012" arrives as routeNo 12, and
    // the operator file further down is named 12op.txt.
    data.route = "00012";
    RecordingSeiriken library;
    TicketPreviewArea area({library, fakes.messages});
    // Options, route and clock are captured by reference and read again on each call, so a change
    // made between two draws shows in the next one.
    const auto draw = [&](int row, const QString& date) {
        area.drawTicket(options.get(opt::ticketPlugin),
                        BoardUpdate::ticketValues(data, options, row, date, fakes.clock));
    };

    draw(5, "12-19-2024");
    ASSERT_EQ(library.drawn.size(), 1u);
    // A later draw appends to the list and may move its elements, so this reference is read only
    // before the next draw.
    const auto& d = library.drawn[0];
    EXPECT_EQ(d.file, "/plugins/a.4SP");
    EXPECT_EQ(d.surface, QSize(220, 93));
    EXPECT_EQ(d.values.stopName, QStringLiteral("停留所5"));
    EXPECT_EQ(d.values.date, "12-19-2024");
    EXPECT_EQ(d.values.time, "09:30:00");
    EXPECT_EQ(d.values.routeNo, 12);
    EXPECT_EQ(d.values.ticketNo, 3);
    EXPECT_EQ(d.values.row, 5);
    // An empty combo box has the current index -1, and that value is passed on as the company.
    EXPECT_EQ(d.values.company, -1);
    EXPECT_FALSE(allWhite(child<PreviewPicture>(area, "picSeirikenPrev")->image()));
    // The assertion before this one proved that something was drawn, so a white picture afterwards
    // can only come from the clearing.
    area.clearPreview();
    EXPECT_TRUE(allWhite(child<PreviewPicture>(area, "picSeirikenPrev")->image()));

    // An empty plug-in path is passed on as it is; the company is the list's position.
    options.set(opt::ticketPlugin, "");
    child<QComboBox>(area, "Combo1")->addItems({"甲", "乙"});
    child<QComboBox>(area, "Combo1")->setCurrentIndex(1);
    // Single-digit parts show that the time is padded: 23, 5 and 9 become "23:05:09".
    fakes.clock.current = QDateTime(QDate(2024, 12, 19), QTime(23, 5, 9));
    draw(2, "2009/03/07");
    EXPECT_EQ(library.drawn.back().file, "");
    EXPECT_EQ(library.drawn.back().values.company, 1);
    EXPECT_EQ(library.drawn.back().values.time, "23:05:09");
    EXPECT_EQ(library.drawn.back().values.row, 2);
    EXPECT_EQ(library.drawn.back().values.operatorName, "");

    // A route made from a feed carries its operator beside the fare data file.
    QTemporaryDir dir;
    options.set(opt::fareFolder, dir.path());
    QFile op(dir.filePath("12op.txt"));
    ASSERT_TRUE(op.open(QIODevice::WriteOnly));
    op.write("北浜交通\n");
    // Closing flushes the name to disk before the draw reads it. The expected operator has no line
    // end, although one was written.
    op.close();
    draw(2, "2009/03/07");
    EXPECT_EQ(library.drawn.back().values.operatorName, QStringLiteral("北浜交通"));
}

// The real program with the demo route and the demo barcode plug-in.
struct TicketProgramTest : ::testing::Test {
    // Declared before the program, which is built from its ports, so the fakes are destroyed after
    // it.
    FakeServices fakes;
    std::unique_ptr<Program> program;

    TicketProgramTest() {
        program = std::make_unique<Program>(Program::Parts{
            std::make_unique<RecordingSound>(), [] {}, [] { return nullptr; }, fakes.ports()});
        // The demo folder, the preview switch and the plug-in path are set before start(), so the
        // program starts with them in place.
        program->options().set(opt::fareFolder, QStringLiteral(MILNEA_DEMO_DIR));
        program->options().set(opt::ticketPreview, true);
        program->options().set(opt::ticketPlugin,
                               QStringLiteral(MILNEA_DEMO_DIR "/seiriken_barcode.4SP"));
        program->start();
        // As the settings restore does at start-up.
        EXPECT_EQ(
            program->optionDialog().loadTicketPlugin(program->options().get(opt::ticketPlugin)), 2);
    }
    ~TicketProgramTest() override { program.reset(); }

    ControlPanel& panel() { return *program->panel(); }
    PreviewPicture& picture() {
        return *panel().findChild<PreviewPicture*>(QStringLiteral("picSeirikenPrev"));
    }
    void keys(std::initializer_list<Qt::Key> list) {
        // Each key is pressed and released on the panel itself, in list order.
        for (Qt::Key k : list) QTest::keyClick(&panel(), k);
    }
};

TEST_F(TicketProgramTest, PanelWidensForThePreviewAndTheTicketFollowsTheStops) {
    EXPECT_EQ(picture().size(), QSize(220, 114)) << "sized by the plug-in";
    auto* companies = panel().findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_TRUE(companies);
    EXPECT_EQ(companies->count(), 2);
    // The list shows the company the ticket prints.
    EXPECT_EQ(companies->currentIndex(), 0);
    EXPECT_FALSE(companies->currentText().isEmpty());
    EXPECT_EQ(panel().width(), ControlPanel::kWidth);
    EXPECT_EQ(child<QPushButton>(panel(), "Check4")->text(), ">>");
    EXPECT_EQ(child<QPushButton>(panel(), "Check4")->toolTip(),
              QStringLiteral("整理券プレビューを開きます"));
    child<QPushButton>(panel(), "Check4")->click();
    EXPECT_EQ(panel().width(), 594);
    EXPECT_EQ(child<QPushButton>(panel(), "Check4")->text(), "<<");
    EXPECT_EQ(child<QPushButton>(panel(), "Check4")->toolTip(),
              QStringLiteral("整理券プレビューを隠します"));
    EXPECT_EQ(picture().mapTo(&panel(), QPoint(0, 0)), QPoint(361, 26));

    keys({Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Return});
    // An ASSERT, because the Right and Left steps below count from this first stop.
    ASSERT_EQ(program->data().stopIndex, 0);
    // Held as a QImage of its own, so later drawing into the preview cannot change what it is
    // compared with.
    const QImage first = picture().image();
    EXPECT_FALSE(allWhite(first));
    panel().grab().save(MILNEA_BINARY_DIR "/panel_preview_open.png");

    keys({Qt::Key_Right});
    const QImage second = picture().image();
    EXPECT_NE(first, second) << "stepping draws the next stop's ticket";
    panel().grab().save(MILNEA_BINARY_DIR "/panel_preview_step.png");

    OptionsDialog& dialog = program->optionDialog();
    // The dialog is opened just long enough to save its picture; no expectation reads it.
    dialog.showPage(5);
    dialog.show();
    dialog.grab().save(MILNEA_BINARY_DIR "/options_page5_dialog.png");
    dialog.hide();

    // Turning the option off does not redraw anything by itself. The Left key below brings the
    // update that whitens the picture.
    program->options().set(opt::ticketPreview, false);
    EXPECT_EQ(picture().image(), second) << "nothing changes until the next update";
    keys({Qt::Key_Left});
    EXPECT_TRUE(allWhite(picture().image()));

    // The panel still folds back to its normal width while the preview option is off.
    child<QPushButton>(panel(), "Check4")->click();
    EXPECT_EQ(panel().width(), ControlPanel::kWidth);
    EXPECT_EQ(child<QPushButton>(panel(), "Check4")->text(), ">>");
}
