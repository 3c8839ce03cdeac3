// 路線データの取り込み driven as the operator drives it: from the board's menu
// and the options page, a feed's routes listed, one chosen and set on the board.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/Program.h"
#include "app/RouteImportLink.h"
#include "core/FareFile.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "core/RouteTable.h"
#include "sound/Announcements.h"
#include "support/FindWidget.h"
#include "support/RecordingFakes.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"
#include "ui/OptionsDialog.h"
#include "ui/RouteImportDialog.h"

namespace {

// Every line ends in CR LF, the last one too, and the text is UTF-8: the lines a and b come out as
// a, CR LF, b, CR LF.
QByteArray rows(const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toUtf8(); }

// Two routes of one operator; R1 runs 北浜駅 → 港町 → 岬の湯 with a fare for every pair.
void writeFeed(const QString& folder) {
    QDir().mkpath(folder);
    // R1 has two trips, UP1 with three stops and DN1 the other way with two; R2 has X1 alone, with
    // two stops. Fares go by pairs of zones: 北浜駅 (Z1) to 岬の湯 (Z3) is F230 and so 230, while 港町
    // (Z2) to 岬の湯 is F160 and so 160. The tests below count on these numbers.
    const std::map<QString, QByteArray> files{
        {"agency.txt", rows({"agency_id,agency_name", "K,北浜交通"})},
        {"routes.txt", rows({"route_id,agency_id,route_short_name,route_long_name",
                             "R1,K,5,北浜駅～岬の湯", "R2,K,快速,北浜駅～岬の湯（快速）"})},
        {"trips.txt",
         rows({"route_id,service_id,trip_id,trip_headsign,direction_id", "R1,WD,UP1,岬の湯行,0",
               "R1,WD,DN1,北浜駅行,1", "R2,WD,X1,岬の湯行,0"})},
        {"stops.txt",
         rows({"stop_id,stop_name,zone_id", "A1,北浜駅,Z1", "A2,港町,Z2", "A3,岬の湯,Z3"})},
        {"stop_times.txt", rows({"trip_id,arrival_time,departure_time,stop_id,stop_sequence",
                                 "UP1,07:00:00,07:00:00,A1,1", "UP1,07:10:00,07:10:00,A2,2",
                                 "UP1,07:20:00,07:20:00,A3,3", "DN1,08:00:00,08:00:00,A3,1",
                                 "DN1,08:20:00,08:20:00,A1,2", "X1,09:00:00,09:00:00,A1,1",
                                 "X1,09:15:00,09:15:00,A3,2"})},
        {"fare_attributes.txt", rows({"fare_id,price", "F160,160", "F230,230"})},
        {"fare_rules.txt", rows({"fare_id,origin_id,destination_id", "F160,Z1,Z2", "F230,Z1,Z3",
                                 "F160,Z2,Z3", "F160,Z3,Z1"})},
        {"translations.txt", rows({"trans_id,lang,translation", "北浜駅,ja-Hrkt,きたはまえき"})},
    };
    for (const auto& [name, bytes] : files) {
        QFile f(QDir(folder).filePath(name));
        // A fatal assertion returns from this function alone, so the fixture's constructor carries
        // on after it; the failure is recorded all the same.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

// A running program whose fare and announcement folders lie in a temporary folder, next to a feed
// ready to be read. Messages and services are fakes, so a test sets the answers and reads what was
// shown.
struct RouteImportTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    // These are initialised from dir and must stay declared after it.
    QString fares = dir.filePath("fare"), tapes = dir.filePath("tape"), feed = dir.filePath("feed");
    std::unique_ptr<Program> program;

    RouteImportTest() {
        fakes.app.folder = dir.path();
        QDir().mkpath(fares);
        QDir().mkpath(tapes);
        writeFeed(feed);
        program = std::make_unique<Program>(Program::Parts{
            std::make_unique<RecordingSound>(), [] {}, [] { return nullptr; }, fakes.ports()});
        // Both folders are set before start(), so the program begins with empty folders of the
        // test's own.
        program->options().set(opt::fareFolder, fares);
        program->options().set(opt::announcementFolder, tapes);
        program->start();
    }
    // The program goes first, while the fakes and the folder it was given still exist.
    ~RouteImportTest() override { program.reset(); }

    // Finds a widget by its object name. A missing one is recorded as a failure and comes back as
    // null, because a fatal assertion cannot return from a function that gives a value.
    template <typename T>
    T* in(RouteImportDialog* d, const char* name) {
        T* w = d->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The filter hides rows and does not remove them, so a hidden row is passed over here. Null
    // means that no visible row has this text in column 0.
    QTreeWidgetItem* visibleRoute(QTreeWidget* routes, const QString& shortName) {
        for (int k = 0; k < routes->topLevelItemCount(); ++k) {
            QTreeWidgetItem* item = routes->topLevelItem(k);
            if (!item->isHidden() && item->text(0) == shortName) return item;
        }
        return nullptr;
    }
    QString cell(int i) { return program->board().cell(i).value().toText(); }
};

TEST_F(RouteImportTest, MenuOpensTheDialogAndOkSetsTheChosenRoute) {
    QAction* action = program->board().contextMenu()->findChild<QAction*>("routeImportAction");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), "路線データの取り込み…");
    action->trigger();
    // The pointer turns null once the dialog is destroyed, which is how the end of the test sees
    // that it has closed.
    QPointer<RouteImportDialog> d = program->board().findChild<RouteImportDialog*>();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "路線データの取り込み");

    in<QLineEdit>(d, "feedPath")->setText(feed);
    in<QPushButton>(d, "readFeed")->click();
    auto* routes = in<QTreeWidget>(d, "routeList");
    // The rows need not be there when click() returns, so the event loop runs until both have
    // arrived or the wait times out.
    QTRY_COMPARE(routes->topLevelItemCount(), 2);
    EXPECT_EQ(routes->topLevelItem(0)->text(2), "北浜交通");
    // 3 fits the stops of UP1, the longest trip of R1; R1 has only two trips, and R2's one trip
    // has two stops.
    EXPECT_EQ(routes->topLevelItem(0)->text(4), "3");

    // Typing filters the list.
    in<QLineEdit>(d, "routeFilter")->setText("快速");
    EXPECT_FALSE(visibleRoute(routes, "5"));
    EXPECT_TRUE(visibleRoute(routes, "快速"));
    // With the filter left on, route 5 would stay hidden and visibleRoute() would give null for
    // the selection that follows.
    in<QLineEdit>(d, "routeFilter")->clear();

    routes->setCurrentItem(visibleRoute(routes, "5"));
    auto* trips = in<QTreeWidget>(d, "tripList");
    QTRY_COMPARE(trips->topLevelItemCount(), 2);
    // The longest trip is chosen; each shows its ends and departure.
    ASSERT_TRUE(trips->currentItem());
    // This is UP1, with three stops; DN1 has two, starts at 岬の湯 and leaves at 08:00:00.
    EXPECT_EQ(QStringList({trips->currentItem()->text(1), trips->currentItem()->text(2),
                           trips->currentItem()->text(3), trips->currentItem()->text(4)}),
              QStringList({"岬の湯行", "北浜駅", "岬の湯", "07:00:00"}));
    // The short name is a route number: it is filed under it.
    EXPECT_EQ(in<QSpinBox>(d, "routeNumber")->value(), 5);
    // Looked at with MILNEA_SCREENSHOT_DIR set.
    if (const QByteArray shots = qgetenv("MILNEA_SCREENSHOT_DIR"); !shots.isEmpty())
        d->grab().save(QString::fromLocal8Bit(shots) + "/route-import.png");

    QPushButton* ok = in<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Ok);
    // OK is clicked only once it is enabled, since a click on a disabled button does nothing.
    QTRY_VERIFY(ok->isEnabled());
    ok->click();
    QTRY_VERIFY(!d);  // closed once the files are written

    for (const char* name :
         {"fare/5.hy3", "fare/5op.txt", "tape/5tp.csv", "tape/5tt.csv", "tape/readings.csv"})
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name;
    // Set on the board: its first stop, and the fares at the next stops.
    EXPECT_EQ(program->data().route, "5");
    EXPECT_EQ(program->board().strip().text(), "北浜駅");
    // Each click moves the board on by one stop. At the second stop, cell 1 shows the fare from
    // the first: Z1 to Z2, 160.
    child<QPushButton>(*program->panel(), "Command2(1)")->click();
    EXPECT_EQ(program->board().strip().text(), "港町");
    EXPECT_EQ(cell(1), "160");
    child<QPushButton>(*program->panel(), "Command2(1)")->click();
    EXPECT_EQ(program->board().strip().text(), "岬の湯");
    // At the third stop, cell 1 holds the fare from the first stop (Z1 to Z3, 230) and cell 2 the
    // fare from the second (Z2 to Z3, 160).
    EXPECT_EQ(cell(1), "230");
    EXPECT_EQ(cell(2), "160");
}

TEST_F(RouteImportTest, OptionsPageOpensItAndAnExistingRouteIsOnlyReplacedWhenAsked) {
    QPushButton* button = program->optionDialog().findChild<QPushButton*>("RouteImport");
    ASSERT_TRUE(button);
    if (const QByteArray shots = qgetenv("MILNEA_SCREENSHOT_DIR"); !shots.isEmpty())
        program->optionDialog().grab().save(QString::fromLocal8Bit(shots) + "/options-page.png");
    button->click();
    QPointer<RouteImportDialog> d = program->optionDialog().findChild<RouteImportDialog*>();
    ASSERT_TRUE(d);
    // A file with known contents takes number 5 before the import, so that any overwriting would
    // show.
    QFile existing(QDir(fares).filePath("5.hy3"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    d->openFeed(feed);
    auto* routes = in<QTreeWidget>(d, "routeList");
    QTRY_COMPARE(routes->topLevelItemCount(), 2);
    // A name that is no number goes to the first free number.
    routes->setCurrentItem(visibleRoute(routes, "快速"));
    QTRY_COMPARE(in<QTreeWidget>(d, "tripList")->topLevelItemCount(), 1);
    // The fare folder holds 5.hy3 and nothing else, so 1 is free.
    EXPECT_EQ(in<QSpinBox>(d, "routeNumber")->value(), 1);

    routes->setCurrentItem(visibleRoute(routes, "5"));
    QTRY_COMPARE(in<QTreeWidget>(d, "tripList")->topLevelItemCount(), 2);
    // The answer must be set before the click, because the question is asked and answered inside
    // it.
    fakes.messages.answer = MessageBoxes::Result::No;
    QPushButton* ok = in<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Ok);
    QTRY_VERIFY(ok->isEnabled());
    ok->click();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(fakes.messages.shown[0].text.contains("既にあります。上書きしますか？"));
    EXPECT_TRUE(d->isVisible());
    // After a No, the dialog stays open and the file still has its own bytes.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
    existing.close();

    // A feed that cannot be read says so in the dialog.
    d->openFeed(dir.filePath("nowhere.zip"));
    QTRY_VERIFY(in<QLabel>(d, "status")->text().contains("このフィードは読めません"));
    EXPECT_TRUE(
        in<QLabel>(d, "status")->text().contains("そのようなファイルやフォルダーはありません"));
    // Cancel is followed by a wait, since the dialog may be destroyed only after the click has
    // returned.
    in<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Cancel)->click();
    QTRY_VERIFY(!d);
}

}  // namespace
