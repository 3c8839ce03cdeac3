/*
 * Tests the ticket page by itself, on two bare frames, with fakes in place of the plug-in library,
 * the message boxes, the date dialog, the preview and the file picker. A chosen path goes from the
 * picker to the library; if it loads, the page fills its property lines and note, resizes the
 * preview and offers the companies, and otherwise leaves all of that alone. The fixture registers
 * two plug-ins, a plain one and one with barcodes and companies, and tests steer the page by
 * setting the fakes' answers before pressing a button.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "platform/dialogs/CalendarDialog.h"
#include "platform/dialogs/DateDialog.h"
#include "support/FindWidget.h"
#include "support/RecordingSeiriken.h"
#include "support/TestServices.h"
#include "ui/TicketOptionsPage.h"

namespace {

// Remembers the last size asked for and lends out a real combo box for the page to fill. The
// starting size differs from those of both plug-ins, so a resize cannot go unnoticed.
struct FakePreview : PluginPreviewTarget {
    QSize size{220, 93};
    QComboBox list;
    void resizePicture(int w, int h) override { size = QSize(w, h); }
    QComboBox& companyList() override { return list; }
};

// Plays the date dialog: a result of 0 means cancelled and leaves the date as it came, anything
// else writes the answer into it.
struct ScriptedDates : DateDialog {
    int32_t result = 0;
    SystemTime answer;
    int calls = 0;
    SystemTime given;
    int32_t pickDate(QWidget*, SystemTime& date) override {
        ++calls;
        // Copied before the answer is written, so tests can see what the page passed in.
        given = date;
        if (result) date = answer;
        return result;
    }
};

// A plug-in without barcodes, which gives six property lines. Time is the one ability set to 0, so
// both wordings, possible and not possible, appear.
TicketPluginInfo plainInfo() {
    TicketPluginInfo i;
    i.previewWidth = 200;
    i.previewHeight = 100;
    i.printsDate = 1;
    i.printsTime = 0;
    i.printsRouteNumber = 1;
    i.printsStopName = 1;
    return i;
}

// Page 5 on two frames of the dialog's size, as the options dialog holds them.
struct Page5Test : ::testing::Test {
    FakeServices fakes;
    OptionsModel options{fakes.clock};
    RecordingSeiriken library;
    FakePreview preview;
    ScriptedDates dates;
    QString chosen;
    QString filterAsked, titleAsked;
    // Declared before the frames because it is their parent: they are created on it and deleted
    // with it.
    QWidget page;
    QGroupBox* frame10 = new QGroupBox(QStringLiteral("整理券プラグイン設定"), &page);
    QGroupBox* frame7 = new QGroupBox(
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
        &page);
    // Last of the members, so it is destroyed first, while the frames and fakes it was built with
    // still exist.
    std::unique_ptr<TicketOptionsPage> p5;

    Page5Test() {
        page.resize(533, 333);
        frame10->setGeometry(12, 42, 509, 176);
        frame7->setGeometry(12, 222, 509, 104);
        p5 = std::make_unique<TicketOptionsPage>(
            *frame10, *frame7,
            TicketPagePorts{
                options, library, fakes.messages, dates, preview,
                [this](QWidget*, int, const QString& filter, const QString&, const QString& title) {
                    // Notes what the page asked for and returns the path set by the test; an empty
                    // one stands for a cancelled picker.
                    filterAsked = filter;
                    titleAsked = title;
                    return chosen;
                }});
        library.plugins["/p/plain.4SP"] = {plainInfo(), "普通の整理券", {}};
        TicketPluginInfo b = plainInfo();
        b.printsBarcodes = 1;
        b.barcodeCount = 2;
        b.barcodeScheme = 1;
        // These limits show up in the lines: a highest route of 999 gives "1 ～ 999", and stops
        // from -1 to 150 give "-1 ～ 150".
        b.routeMax = 999;
        b.stopMin = -1;
        b.stopMax = 150;
        b.companyCount = 3;
        b.previewHeight = 114;
        library.plugins["/p/barcode.4SP"] = {b, "バーコード", {"甲交通", "乙バス", "丙観光"}};
    }
    QListWidget* list() const { return child<QListWidget>(page, "List1"); }
    QString comment() const {
        return child<QPlainTextEdit>(page, "txtPlginComment")->toPlainText();
    }
    QStringList lines() const {
        QStringList l;
        for (int i = 0; i < list()->count(); ++i) l << list()->item(i)->text();
        return l;
    }
};

}  // namespace

TEST_F(Page5Test, CapabilityLinesAsWritten) {
    // loadPlugin returns 2 once a plug-in is loaded and 0 when the name is empty or not a plug-in.
    ASSERT_EQ(p5->loadPlugin("/p/plain.4SP"), 2);
    EXPECT_EQ(lines(), QStringList({"日付の印字 ---> 可能", "時刻の印字 ---> 不可",
                                    "系統番号の印字 ---> 可能", "停名の印字 ---> 可能",
                                    "バーコード印字 ---> 不可", "社名切り替え:---> 不可"}));
    EXPECT_EQ(comment(), "普通の整理券");
    EXPECT_EQ(preview.size, QSize(200, 100));
    EXPECT_EQ(preview.list.count(), 0) << "no companies offered";

    // Loaded on top of the plain one, so the exact comparison also shows that old lines are
    // replaced. Barcodes add four lines to the six: count, scheme, route range and stop range.
    ASSERT_EQ(p5->loadPlugin("/p/barcode.4SP"), 2);
    EXPECT_EQ(
        lines(),
        QStringList({"日付の印字 ---> 可能", "時刻の印字 ---> 不可", "系統番号の印字 ---> 可能",
                     "停名の印字 ---> 可能", "バーコード印字 ---> 可能", "バーコード本数 ---> 2",
                     "バーコード系統方式 ---> 連番式", "設定可能な系統範囲 ---> 1 ～ 999",
                     "停留所認識範囲 ---> -1 ～ 150", "社名切り替え:---> 可能"}));
    EXPECT_EQ(preview.size, QSize(200, 114));
    EXPECT_EQ(preview.list.count(), 3);
    // A combo box selects its first entry by itself when filled, so -1 means the page has to undo
    // that and leave the company to the user.
    EXPECT_EQ(preview.list.currentIndex(), -1);
    // Lines wider than the list are not cut: it scrolls, and each shows whole as a tooltip.
    EXPECT_NE(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < list()->count(); ++i)
        EXPECT_EQ(list()->item(i)->toolTip(), list()->item(i)->text());

    // "Can" fields count only when exactly 1; any scheme but 1 is route + flag.
    TicketPluginInfo odd = plainInfo();
    // 2 is neither yes nor no, and has to read as not possible.
    odd.printsDate = 2;
    odd.printsBarcodes = 1;
    odd.barcodeScheme = 0;
    const QStringList oddLines = TicketOptionsPage::propertyLines(odd);
    EXPECT_EQ(oddLines[0], "日付の印字 ---> 不可");
    // Index 6 is the scheme line: four abilities come first, then the barcode line and the barcode
    // count.
    EXPECT_EQ(oddLines[6], "バーコード系統方式 ---> 系統番号＋往復フラグ");
}

TEST_F(Page5Test, NotAPluginChangesNothing) {
    // A good plug-in goes in first, so that the two failed loads have lines, a note and a size
    // they could spoil.
    ASSERT_EQ(p5->loadPlugin("/p/plain.4SP"), 2);
    EXPECT_EQ(p5->loadPlugin(""), 0);
    EXPECT_EQ(p5->loadPlugin("/p/other.4SP"), 0);
    EXPECT_EQ(lines().size(), 6);
    EXPECT_EQ(comment(), "普通の整理券");
    EXPECT_EQ(preview.size, QSize(200, 100));
    EXPECT_FALSE(library.calls.contains("info "));  // an empty name never reaches the library
}

TEST_F(Page5Test, ChoosingAFile) {
    chosen = "/p/barcode.4SP";
    p5->onPickPluginPressed();
    EXPECT_EQ(filterAsked,
              QString("整理券プラグイン(*.4SP)") + QChar(0) + "*.4SP" + QChar(0) + QChar(0));
    EXPECT_EQ(titleAsked, "プラグインの選択");
    EXPECT_EQ(options.get(opt::ticketPlugin), "/p/barcode.4SP");
    EXPECT_EQ(child<QLineEdit>(page, "txtSeiriPlgDir")->text(), "/p/barcode.4SP");
    EXPECT_EQ(preview.list.count(), 3);
    EXPECT_TRUE(fakes.messages.shown.empty());

    // Choosing it again does not add the companies twice.
    p5->onPickPluginPressed();
    // Still three and not six, so the list is emptied before it is filled again.
    EXPECT_EQ(preview.list.count(), 3);

    preview.list.setCurrentIndex(1);
}

// A cancel says nothing; a file that is not a plug-in says so. Either way the
// plug-in in use keeps its lines, notes and companies.
TEST_F(Page5Test, CancelOrABadFileKeepsThePluginInUse) {
    struct Case {
        QString chosen;
        size_t messages;
    };
    // The second member is the number of messages expected: none for a cancel, one for a bad file.
    for (const Case& c : {Case{"", 0}, Case{"/p/not-a-plugin.4SP", 1}}) {
        chosen = "/p/barcode.4SP";
        p5->onPickPluginPressed();
        preview.list.setCurrentIndex(1);
        // Cleared after the good load, so only messages from the second press are counted.
        fakes.messages.shown.clear();
        chosen = c.chosen;
        p5->onPickPluginPressed();
        SCOPED_TRACE(c.chosen.toStdString());
        ASSERT_EQ(fakes.messages.shown.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(fakes.messages.shown[0].text,
                      "指定したファイルはプラグインでないか、内容が不正です");
            EXPECT_EQ(fakes.messages.shown[0].title, "プラグインロードエラー");
            EXPECT_EQ(fakes.messages.shown[0].icon, MessageBoxes::Icon::Error);
            EXPECT_EQ(fakes.messages.shown[0].buttons, MessageBoxes::Buttons::Ok);
        }
        EXPECT_EQ(options.get(opt::ticketPlugin), "/p/barcode.4SP");
        EXPECT_EQ(lines().size(), 10);
        EXPECT_EQ(comment(), "バーコード");
        EXPECT_EQ(preview.list.count(), 3);
        // The selected company is the sharpest check here: reloading the same plug-in would also
        // give three entries, but would leave none selected.
        EXPECT_EQ(preview.list.currentText(), "乙バス");
    }
}

TEST_F(Page5Test, ClearingLeavesThePreviewSizeAndCompanies) {
    chosen = "/p/barcode.4SP";
    p5->onPickPluginPressed();
    p5->onClearPluginPressed();
    EXPECT_EQ(options.get(opt::ticketPlugin), "");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(comment(), "");
    // Clearing empties the option, the lines and the note only; the size and the three companies
    // stay as the barcode plug-in set them.
    EXPECT_EQ(preview.size, QSize(200, 114));
    EXPECT_EQ(preview.list.count(), 3);
}

TEST_F(Page5Test, FixedDateFromTheDateDialog) {
    const QString before = options.get(opt::ticketFixedDate);
    EXPECT_EQ(child<QLabel>(page, "Label10")->text(), before);
    p5->onPickDatePressed();  // cancelled
    EXPECT_EQ(dates.calls, 1);
    // The dialog gets an empty record and not the date now in use.
    EXPECT_EQ(dates.given.wYear, 0) << "the record starts cleared";
    EXPECT_EQ(options.get(opt::ticketFixedDate), before);

    dates.result = 1;
    dates.answer.wYear = 2009;
    dates.answer.wMonth = 3;
    dates.answer.wDay = 7;
    dates.answer.wHour = 23;
    p5->onPickDatePressed();
    // Month and day are padded to two digits, and the hour of 23 set above leaves no trace.
    EXPECT_EQ(options.get(opt::ticketFixedDate), "2009/03/07");
    EXPECT_EQ(child<QLabel>(page, "Label10")->text(), "2009/03/07");
    // The year is not padded, so 987 stays at three digits.
    EXPECT_EQ(TicketOptionsPage::fixedDateText(987, 12, 31), "987/12/31");

    // The date buttons are the model's.
    child<QRadioButton>(page, "Option4(2)")->click();
    // The click writes the option, and the next lines go the other way, from the option to the
    // button.
    EXPECT_EQ(options.get(opt::ticketDate), opt::TicketDate::Fixed);
    options.set(opt::ticketDate, opt::TicketDate::OfRoute);
    EXPECT_TRUE(child<QRadioButton>(page, "Option4(1)")->isChecked());
}

TEST_F(Page5Test, PageAndDateDialogScreenshots) {
    p5->loadPlugin("/p/barcode.4SP");
    page.show();
    // Pictures of the page and the date dialog go to the build directory to be looked at; the
    // checks in this test concern only the dates.
    page.grab().save(MILNEA_BINARY_DIR "/options_page5.png");
    CalendarDialog dialog(nullptr, QDate(2009, 3, 7));
    EXPECT_EQ(dialog.date(), QDate(2009, 3, 7));
    // Selecting a day in the calendar has to change what date() returns, which at first is the day
    // given to the constructor.
    dialog.calendar()->setSelectedDate(QDate(2026, 12, 20));
    EXPECT_EQ(dialog.date(), QDate(2026, 12, 20));
    dialog.show();
    dialog.grab().save(MILNEA_BINARY_DIR "/date_dialog.png");
}
