/*
 * Runs the real windows against settings files in a temporary folder and checks what the controls
 * hold, which messages appear and what is on disk. The usual path is that table rows are written
 * as a file, start() builds a program that loads it, the windows are read or changed, and quit()
 * closes the panel, which saves; the result is then decoded or compared byte for byte. The message
 * fake is shared between these steps: start() empties it and quit() sets its answer. Field numbers
 * run from 1 to 73 and mean the same in the table, the decoded block and fieldText().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>

#include "app/Program.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "platform/widgets/RealServices.h"
#include "settings/SettingsCodec.h"
#include "sound/Announcements.h"
#include "support/AsNormalUser.h"
#include "support/FindWidget.h"
#include "support/SettingsTable.h"
#include "support/SmallDisk.h"
#include "support/SpecialFiles.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"
#include "ui/PanelFrame.h"

namespace {
namespace table = settings_table;

// Stands in for the sound output: a call returns at once, whatever wait it asks for, so no test
// depends on a sound device.
struct SilentSound : SoundPlayer {
    void play(SoundChannel, const QString&, Wait, int) override {}
    void closeAllChannels() override {}
};

// The text shown when saving fails on the path. A failed load shows the same text with the module
// line added, so the two can be told apart.
const QString kPathFailure = "エラー Code:75\r\n内容:パス名またはファイル名が無効です。";
const QString kLoadModule = QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()");

QString loadMessage(int number, const QString& description) {
    return QStringLiteral("エラー Code:%1\r\n内容:%2").arg(number).arg(description) + kLoadModule;
}

// The option of a dialog control, found by the control's name.
const opt::Key& optionNamed(const char* control) {
    // Goes through the options in field order and compares control names as C strings. An unknown
    // name throws, which fails the test that asked, so a misspelt name cannot pass unnoticed.
    for (const opt::Key* k : opt::fieldOrder())
        if (qstrcmp(k->control, control) == 0) return *k;
    throw std::invalid_argument(control);
}

// A file that cannot be opened gives the same empty result as an empty file, so tests that care
// about the difference check that it exists.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The bytes are flushed when f is destroyed on return, so a
// program started afterwards reads all of them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One field of a settings block, 1 to 73, as text for comparing.
QString fieldText(const settings::SettingsBlock& b, int field) {
    // Option fields give text and number joined by a bar, as in "送り.wav|0" for a text with number
    // 0. The fields after them give a plain number or a list without a bar.
    if (field <= settings::kOptionFieldCount)
        return b.field(field).text + '|' + QString::number(b.field(field).number);
    const auto& c = b.panel;
    switch (field) {
        case 62:
            return QString::number(c.backPanel);
        case 63:
            return QString::number(c.scrollSpeed);
        case 64:
            return QString::number(c.scrollPause);
        case 65:
            return QString::number(c.lateNight);
        case 66:
            return QString::number(c.preview);
        case 67:
            return QString::number(c.left);
        case 68:
            return QString::number(c.top);
        case 69:
            return QString::number(b.boardPosition.left);
        case 70:
            return QString::number(b.boardPosition.top);
        case 71: {
            QStringList colours;
            // The colours are joined in hexadecimal, so one differing colour makes the whole field
            // differ and the failure shows which.
            for (uint32_t colour : b.customColours) colours << QString::number(colour, 16);
            return colours.join(',');
        }
        case 73: {
            QStringList cells;
            // Each cell becomes shift/zeroMode/fillZero, for example 2/3/1, and the cells are
            // joined with commas into one text.
            for (const auto& d : b.cellFormats)
                cells << QString("%1/%2/%3").arg(d.shift).arg(d.zeroMode).arg(d.fillZero);
            return cells.join(',');
        }
        default:
            return {};  // 72, the cell count
    }
}

// Keeps just the block from the decoder's result.
settings::SettingsBlock decoded(const QByteArray& bytes) {
    return settings::codec::decode(bytes).block;
}

// The real windows in a folder of their own that stands for the executable's.
struct SettingsFileTest : ::testing::Test {
    // The program works through the ports of these fakes, so they are declared before it and
    // outlive it.
    FakeServices fakes;
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
    // Counts the calls of the program's end callback. Tests that quit in a loop set it back to 0
    // after each round.
    int ended = 0;

    SettingsFileTest() { fakes.app.folder = dir.path(); }
    ~SettingsFileTest() override { program.reset(); }

    // The path lies in dir even when a test points the program at another folder; such a test
    // builds its own path.
    QString file() const { return dir.filePath("386.in4"); }
    void start() {
        // The old program must be gone before the new one is built: while it lives it holds the
        // settings file, and the new one would ask whether to run read-only.
        program.reset();
        // From here on messages() covers this start and what follows it, not earlier runs.
        fakes.messages.shown.clear();
        program = std::make_unique<Program>(Program::Parts{std::make_unique<SilentSound>(),
                                                           [this] { ++ended; },
                                                           [] { return nullptr; }, fakes.ports()});
        program->start();
    }
    // Closing the panel raises the quit question, which the fake answers with the value set just
    // before. Yes saves and ends the program; No leaves it running with nothing written. The
    // program object itself lives on until the next start() or reset().
    void quit(MessageBoxes::Result answer = MessageBoxes::Result::Yes) {
        fakes.messages.answer = answer;
        program->panel()->close();
    }
    // Messages other than the quit question.
    QStringList messages() const {
        // The list goes back to the last clearing, so a message from loading is still in it after
        // quit(). Tests that want the messages of saving alone clear the fake in between.
        QStringList t = fakes.messages.texts();
        t.removeAll(QStringLiteral("ミルネアを終了しますか？"));
        return t;
    }
    // These references belong to the current program; start() builds new windows, so none may be
    // kept across it.
    ControlPanel& panel() { return *program->panel(); }
    BoardWindow& board() { return program->board(); }
    OptionsModel& options() { return program->options(); }
};

TEST_F(SettingsFileTest, FirstStartWritesNothingAndOnlyAConfirmedQuitWrites) {
    start();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    // Refusing the question must neither write the file nor call the end callback; the second
    // quit(), answered Yes, does both.
    quit(MessageBoxes::Result::No);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(ended, 0);
    quit();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages().isEmpty());
    // Only the fixed ticket date, today's, is a text that is not empty.
    EXPECT_EQ(readBytes(file()).size(), 598 + 10);
    // The list holds plain files without a leading dot, so the lock .386.in4.lock would not appear
    // in it; a leftover temporary would.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"386.in4"});
}

// A file from another writer loads into the controls its fields name, and
// saving it again gives the same bytes.
TEST_F(SettingsFileTest, FileWrittenFromTheTableLoadsIntoItsControlsAndSavesTheSameBytes) {
    // The table writes its bytes without the program's codec, so an error made alike in reading
    // and writing cannot cancel itself out here.
    const auto rows = table::sampleRows();
    const QByteArray written = table::write(rows);
    writeFile(file(), written);
    start();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    for (const table::Row& r : rows) {
        // Rows without a control of their own are checked further down, through the windows they
        // act on.
        if (!r.control) continue;
        SCOPED_TRACE(r.control);
        if (r.type == table::Type::Text)
            EXPECT_EQ(options().text(optionNamed(r.control)), r.text);
        else
            EXPECT_EQ(options().value(optionNamed(r.control)), r.number);
    }
    // Each group of option buttons is one option, two of them with none selected.
    EXPECT_EQ(options().get(opt::pictureSetting), opt::PictureSetting::PerMode);
    EXPECT_EQ(options().get(opt::offPictureSource), opt::PictureSource::UserFile);
    EXPECT_EQ(options().get(opt::on1PictureSource), opt::PictureSource::BuiltIn);
    EXPECT_EQ(options().get(opt::on2PictureSource), opt::PictureSource::NoneSelected);
    EXPECT_EQ(options().get(opt::steppingSoundRule), opt::SoundRule::ByValue);
    EXPECT_EQ(options().get(opt::steppingSoundWait), opt::SoundWait::ToEnd);
    EXPECT_EQ(options().get(opt::announceSoundRule), opt::SoundRule::NoneSelected);
    EXPECT_EQ(options().get(opt::announceSoundWait), opt::SoundWait::NoWait);
    EXPECT_EQ(options().get(opt::ticketDate), opt::TicketDate::Fixed);
    // Each of the 17 colours differs: number 0 is 0x100000, number 1 is 0x110101 and number 16 is
    // 0x201010. A list shifted by one would fail.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(options().customColours()[size_t(i)], 0x100000u + i * 0x010101u);
    // The three settings follow different patterns, so swapped ones are noticed: cell 11 has shift
    // 11 % 3 = 2, zero mode (11 / 3) % 4 = 3 and fill 11 % 5 = 1.
    for (int cell = 1; cell <= 60; ++cell) {
        const DigitRow& d = board().cell(cell);
        EXPECT_EQ(d.shift(), cell % 3) << cell;
        EXPECT_EQ(d.zeroMode(), (cell / 3) % 4) << cell;
        EXPECT_EQ(d.fillZero(), cell % 5) << cell;
        EXPECT_EQ(d.backColor(), 0x010203u);
        EXPECT_EQ(d.unlitColor(), 0x040506u);
        EXPECT_EQ(d.litColor(), 0x0708F9u);
        EXPECT_EQ(d.value(), ScalarValue(" "));
    }
    // The clock digits have no colours of their own in the file; they take those of the cells.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(board().clockDigits(i).backColor(), 0x010203u);
        EXPECT_EQ(board().clockDigits(i).litColor(), 0x0708F9u);
    }
    EXPECT_EQ(board().strip().backColor(), 0x0A0B0Cu);
    EXPECT_EQ(board().strip().foreColor(), 0x0D0E0Fu);
    // Windows are placed in pixels, while the file holds twips, 15 to the pixel: 30 pixels are 450
    // in the file.
    EXPECT_EQ(board().pos(), QPoint(30, 40));
    EXPECT_EQ(panel().pos(), QPoint(100, 200));
    // Slider 0 is the scroll speed and slider 1 the pause. Each value has to reach three places:
    // the slider, the label beside it and the strip on the board.
    EXPECT_EQ(child<QSlider>(panel(), "HScroll1(0)")->value(), 1234);
    EXPECT_EQ(child<QSlider>(panel(), "HScroll1(1)")->value(), 2500);
    EXPECT_EQ(child<QLabel>(panel(), "Label1(0)")->text(), "1234");
    EXPECT_EQ(child<QLabel>(panel(), "Label1(1)")->text(), "2500");
    EXPECT_EQ(board().strip().speed(), 1234);
    EXPECT_EQ(board().strip().scrollStartWait(), 2500);
    EXPECT_TRUE(child<QCheckBox>(panel(), "Check2")->isChecked());
    EXPECT_TRUE(child<QPushButton>(panel(), "Check4")->isChecked());  // the preview is open
    // An open preview makes the panel wider than its plain width.
    EXPECT_GT(panel().width(), ControlPanel::kWidth);
    EXPECT_EQ(panel().entry().backPanel, 1);
    EXPECT_EQ(panel().entry().frontPanel(), 0);
    // Qt keeps sibling widgets in stacking order, the topmost last. Frame 1 standing before frame
    // 0 in the list therefore means that frame 1 lies behind it.
    const QObjectList stack = child<PanelFrame>(panel(), "Frame1(0)")->parentWidget()->children();
    EXPECT_LT(stack.indexOf(child<PanelFrame>(panel(), "Frame1(1)")),
              stack.indexOf(child<PanelFrame>(panel(), "Frame1(0)")));

    // With the loaded file gone, the bytes compared below can only come from the save.
    QFile::remove(file());
    quit();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(readBytes(file()), written);
}

TEST_F(SettingsFileTest, WhatTheOperatorChangesComesBackAtTheNextStart) {
    start();
    // One choice of the group is held as two options: after the restart builtInPictures is 0 and
    // picturesEach is -1.
    options().set(opt::pictureSetting, opt::PictureSetting::PerMode);
    options().set(opt::ticketCell, -1);
    options().set(opt::steppingSound, "送り.wav");
    // 16 is the last of the 17 custom colours.
    options().setCustColor(16, 0x123456);
    board().state().setFormat(7, {0, 2, 0});
    board().move(45, 60);
    panel().move(150, 90);
    child<QSlider>(panel(), "HScroll1(0)")->setValue(700);
    child<QCheckBox>(panel(), "Check2")->setChecked(true);
    panel().onPanelDoubleClicked(1);
    quit();

    start();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(options().value(opt::builtInPictures), 0);
    EXPECT_EQ(options().value(opt::picturesEach), -1);
    EXPECT_EQ(options().value(opt::ticketCell), -1);
    EXPECT_EQ(options().text(opt::steppingSound), "送り.wav");
    EXPECT_EQ(options().customColours()[16], 0x123456u);
    // The format has to arrive in the board's state and also in the digits drawn from it.
    EXPECT_EQ(board().state().cell(7).format.zeroMode, 2);
    EXPECT_EQ(board().cell(7).zeroMode(), 2);
    EXPECT_EQ(board().pos(), QPoint(45, 60));
    EXPECT_EQ(panel().pos(), QPoint(150, 90));
    EXPECT_EQ(child<QSlider>(panel(), "HScroll1(0)")->value(), 700);
    EXPECT_TRUE(child<QCheckBox>(panel(), "Check2")->isChecked());
    EXPECT_EQ(panel().entry().frontPanel(), 0);
}

// A value a control refuses stops the load there: what came before it in the
// restore order stays, nothing after it is applied.
TEST_F(SettingsFileTest, RefusedListPositionShowsTheLoadMessageAndAppliesOnlyWhatCameBefore) {
    auto rows = table::sampleRows();
    // Positions count from 0, so 11 is the last valid one and 12 the first that is refused.
    table::rowOf(rows, 7).number = 12;  // the label style list has 12 entries
    writeFile(file(), table::write(rows));
    start();
    EXPECT_EQ(messages(), QStringList{loadMessage(380, "プロパティの値が不正です。")});
    const auto& shown = fakes.messages.shown.front();
    // The load message is a plain notice: one OK button, no icon and an empty title.
    EXPECT_EQ(shown.buttons, MessageBoxes::Buttons::Ok);
    EXPECT_EQ(shown.icon, MessageBoxes::Icon::None);
    EXPECT_EQ(shown.title, "");
    // Cells, clock digits and strip come first.
    EXPECT_EQ(board().cell(5).backColor(), 0x010203u);
    EXPECT_EQ(board().strip().foreColor(), 0x0D0E0Fu);
    // These options come before the label style in the restore order and have the file's values.
    EXPECT_EQ(options().text(opt::announcementFolder), "放送データ");
    EXPECT_EQ(options().value(opt::labelsShown), 0);
    EXPECT_EQ(options().value(opt::labelColourOn2), 0x778899);
    EXPECT_EQ(options().value(opt::labelStyle), 0);    // refused
    EXPECT_EQ(options().value(opt::labelZeroPad), 0);  // after it: not applied
    EXPECT_EQ(options().value(opt::picturesEach), 0);
    // The sliders and the window places are restored later than the options, so they must not have
    // the file's values.
    EXPECT_NE(child<QSlider>(panel(), "HScroll1(0)")->value(), 1234);
    EXPECT_NE(board().pos(), QPoint(30, 40));
}

// A refused value stops the load there, but the fields after it keep the
// file's values through the next save; only the refused one takes what its
// control holds, and what the operator changes afterwards is kept.
TEST_F(SettingsFileTest, ARefusedValueKeepsEveryOtherFieldThroughAConfirmedQuit) {
    struct Case {
        int field;
        qint64 value;
    };
    // Each pair is a field and a value its control refuses. They reach from the options (7, 35,
    // 44) to the panel's own fields (62 to 66), so the load stops at a different point each time.
    const Case cases[] = {{7, 12},    {35, 99}, {44, 150}, {63, 0},
                          {64, 3001}, {62, 2},  {66, 3},   {65, 3}};
    const auto rows = table::sampleRows();
    const settings::SettingsBlock sample = decoded(table::write(rows));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh copy for each case, so that one field alone is wrong.
        auto bad = rows;
        table::rowOf(bad, c.field).number = c.value;
        writeFile(file(), table::write(bad));
        start();
        ASSERT_EQ(messages().size(), 1);
        quit();
        EXPECT_EQ(ended, 1);
        ended = 0;
        const settings::SettingsBlock saved = decoded(readBytes(file()));
        // The save must not write start values for fields the load never reached: apart from the
        // refused field, each one has to equal the sample file's.
        for (int f = 1; f <= 73; ++f) {
            if (f == c.field) continue;
            EXPECT_EQ(fieldText(saved, f), fieldText(sample, f)) << "field " << f;
        }
        // The part after the last bar is the number of an option field: "|99" gives 99. A panel
        // field has no bar, so its whole text is compared.
        EXPECT_NE(fieldText(saved, c.field).section('|', -1), QString::number(c.value));
    }

    auto bad = rows;
    table::rowOf(bad, 7).number = 12;
    writeFile(file(), table::write(bad));
    start();
    // Field 43 is changed after the load has stopped at field 7. The operator's new text must win
    // over the kept value, while its neighbour 44 still has the file's.
    options().set(opt::steppingSound, "変えた.wav");
    board().move(77, 88);
    quit();
    const settings::SettingsBlock saved = decoded(readBytes(file()));
    EXPECT_EQ(saved.field(43).text, "変えた.wav");
    // 77 pixels are saved as 1155 twips.
    EXPECT_EQ(saved.boardPosition.left, 77 * 15);
    EXPECT_EQ(saved.field(44).number, 149);  // unchanged: the file's
    EXPECT_EQ(saved.panel.scrollSpeed, 1234);
}

// Fields past the end of a short file keep the values the controls start with.
TEST_F(SettingsFileTest, FieldsPastTheEndOfAShortFileKeepTheirStartValues) {
    // A first start and quit without a file gives the start values, against which the fields past
    // each cut are compared.
    start();
    quit();
    const settings::SettingsBlock fresh = decoded(readBytes(file()));
    std::vector<qsizetype> ends;
    // ends[i] is the offset just behind row i, so a cut at ends[35] leaves rows 0 to 35, which are
    // fields 1 to 36.
    const QByteArray whole = table::write(table::sampleRows(), &ends);
    const settings::SettingsBlock sample = decoded(whole);
    // Rows 0 to 69 are fields 1 to 70, one row each.
    struct Case {
        qsizetype bytes;
        int lastWhole;
    };
    // A pair gives the bytes kept and the last field that is complete in them. One byte past
    // ends[60] is a piece of field 62, which does not count, so 61 is the last; one byte short of
    // the end spoils field 73, so 72 is.
    const Case cases[] = {
        {0, 0},         {ends[0] - 3, 0}, {ends[35], 36},        {ends[60] + 1, 61},
        {ends[64], 65}, {ends[69], 70},   {whole.size() - 1, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        writeFile(file(), whole.left(c.bytes));
        start();
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        quit();
        const settings::SettingsBlock saved = decoded(readBytes(file()));
        for (int f = 1; f <= 73; ++f) {
            // A text cut short keeps the bytes that are there.
            if (f == c.lastWhole + 1 && f <= 61 && !sample.field(f).text.isEmpty()) continue;
            // With 61 as the last whole field, field 61 must equal the sample's and field 62 the
            // start value.
            const settings::SettingsBlock& want = f <= c.lastWhole ? sample : fresh;
            EXPECT_EQ(fieldText(saved, f), fieldText(want, f)) << "field " << f;
        }
    }
}

// The late-night box is a check field: 0 or 1, and 2 for a greyed box.
TEST_F(SettingsFileTest, TheLateNightBoxIsSavedAndLoadedAsZeroOrOne) {
    struct Case {
        qint64 inFile;
        Qt::CheckState shown;
    };
    // 2 comes back as a partly checked box and is saved as 2 again; it is not turned into 1.
    const Case cases[] = {{0, Qt::Unchecked}, {1, Qt::Checked}, {2, Qt::PartiallyChecked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inFile);
        auto rows = table::sampleRows();
        table::rowOf(rows, 65).number = c.inFile;
        writeFile(file(), table::write(rows));
        start();
        EXPECT_EQ(child<QCheckBox>(panel(), "Check2")->checkState(), c.shown);
        quit();
        EXPECT_EQ(decoded(readBytes(file())).panel.lateNight, c.inFile);
    }
    // Ticked by the operator on a first start.
    QFile::remove(file());
    start();
    child<QCheckBox>(panel(), "Check2")->click();
    quit();
    EXPECT_EQ(decoded(readBytes(file())).panel.lateNight, 1);
}

// A save killed before its rename leaves its temporary beside the file: the
// next start and the next save remove those, and nothing else.
TEST_F(SettingsFileTest, TemporariesOfAKilledSaveAreRemovedAtStartAndAtSave) {
    // Names that come close to a temporary's but must survive: endings of three and seven
    // characters, another base name, and a letter in front. A temporary is 386.in4. followed by
    // six letters or digits.
    const QStringList others{"386.in4.bak", "386.in4.backup1", "386.view.ini", "x386.in4.Ab12Cd"};
    for (const QString& name : others + QStringList{"386.in4.Ab12Cd", "386.in4.zzzzzz"})
        writeFile(dir.filePath(name), "partial");
    start();
    QStringList left = others;
    left.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), left);
    // Put there while the program runs, after the clean-up at start, so only the save can remove
    // it.
    writeFile(dir.filePath("386.in4.Q9x8W7"), "partial");
    quit();
    left << "386.in4";
    left.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), left);
}

// One program per settings file: a second start asks, and may run without
// ever writing the file.
TEST_F(SettingsFileTest, ASecondProgramOnTheSameFileAsksAndRunsReadOnlyOrNotAtAll) {
    const QByteArray old = table::write(table::sampleRows());
    writeFile(file(), old);
    start();
    ASSERT_TRUE(messages().isEmpty());

    FakeServices secondFakes;
    secondFakes.app.folder = dir.path();
    int secondEnded = 0;
    // Starts another program on the same folder with fakes of its own, so its messages are counted
    // apart from the first one's. The program is handed back with the result of start() and lives
    // as long as the caller keeps it.
    auto second = [&](MessageBoxes::Result answer) {
        secondFakes.messages.shown.clear();
        // The answer has to be ready beforehand, because the question comes up inside start().
        secondFakes.messages.answer = answer;
        auto p = std::make_unique<Program>(
            Program::Parts{std::make_unique<SilentSound>(), [&] { ++secondEnded; },
                           [] { return nullptr; }, secondFakes.ports()});
        const bool started = p->start();
        return std::make_pair(std::move(p), started);
    };
    {
        // The block ends this refused program before the next one is built.
        auto [p, started] = second(MessageBoxes::Result::No);
        EXPECT_FALSE(started);
        ASSERT_EQ(secondFakes.messages.shown.size(), 1u);
        const auto& asked = secondFakes.messages.shown[0];
        EXPECT_TRUE(asked.text.contains("読み取り専用で起動しますか？"))
            << asked.text.toStdString();
        // The question names the file, with the separators of the platform.
        EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(file())));
        EXPECT_EQ(asked.buttons, MessageBoxes::Buttons::YesNo);
        EXPECT_FALSE(p->board().isVisible());
        // The question as the operator sees it.
        QtMessageBoxes boxes(secondFakes.app);
        // makeBox() gives the box without waiting for an answer, so it can be shown, grabbed and
        // dropped while the test goes on.
        const auto box = boxes.makeBox(nullptr, asked.text, asked.title, asked.buttons, asked.icon);
        box->show();
        box->grab().save(MILNEA_BINARY_DIR "/settings_in_use_question.png");
    }
    {
        auto [p, started] = second(MessageBoxes::Result::Yes);
        EXPECT_TRUE(started);
        EXPECT_EQ(p->panel()->pos(), QPoint(100, 200));  // the settings are read
        // This looks like a temporary of the first program's save in progress. A read-only program
        // must leave it alone, as the last check of this block confirms.
        writeFile(dir.filePath("386.in4.Ab12Cd"), "the other program's save");
        p->panel()->move(333, 333);
        secondFakes.messages.answer = MessageBoxes::Result::Yes;
        p->panel()->close();
        EXPECT_EQ(secondEnded, 1);
        // The panel was moved and the quit confirmed, yet the file keeps its old bytes.
        EXPECT_EQ(readBytes(file()), old);
        EXPECT_EQ(secondFakes.messages.texts().last(), "ミルネアを終了しますか？");
        // No third text means that the skipped save is not reported as an error.
        EXPECT_EQ(secondFakes.messages.texts().size(), 2);  // the question, the quit
        EXPECT_TRUE(QFile::exists(dir.filePath("386.in4.Ab12Cd")));
    }
    // The first one still saves, and once it is gone the file is free again.
    panel().move(150, 90);
    quit();
    EXPECT_EQ(decoded(readBytes(file())).panel.left, 150 * 15);
    // quit() does not destroy the program; the reset does, and that frees the file.
    program.reset();
    // The prepared answer is No, so a start that succeeds shows that no question was asked.
    auto [p, started] = second(MessageBoxes::Result::No);
    EXPECT_TRUE(started);
    EXPECT_TRUE(secondFakes.messages.shown.empty());
}

// A lock left by a program that died is taken over without a question.
TEST_F(SettingsFileTest, ALockLeftByADeadProgramIsTakenOver) {
    const QString lockName = dir.filePath(".386.in4.lock");
    // A real process has to take the lock and die, because the lock file records the process that
    // holds it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockName);
        // _Exit runs no destructors, so QLockFile does not remove its file. The exit code tells
        // the parent whether the lock was obtained; tryLock(0) does not wait for it.
        std::_Exit(lock.tryLock(0) ? 0 : 1);  // dies holding it
    }
    int status = 0;
    // The child must be collected before start(): until then its process number still exists and
    // the lock would seem to have a living owner.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockName));
    start();
    EXPECT_TRUE(fakes.messages.shown.empty());
    quit();
    EXPECT_TRUE(QFile::exists(file()));
}

// A place from another set of screens (or from a broken file) that would put
// a window off every screen brings it back onto one; a place on a screen stays.
TEST_F(SettingsFileTest, AWindowPlacedOffEveryScreenIsBroughtBackOntoOne) {
    // The area without task bars and the like, in pixels; the cases turn it into twips with the
    // factor 15.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        qint64 left, top;  // twips, for both windows
        bool kept;
    };
    const Case cases[] = {
        {"on the screen", 15 * 40, 15 * 50, true},
        {"far right", 15 * (screen.right() + 2000), 15 * 50, false},
        {"far below", 15 * 40, 15 * (screen.bottom() + 500), false},
        {"above and left", -15 * 5000, -15 * 5000, false},
        {"largest", 0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = table::sampleRows();
        // Fields 67 and 69 are the left edges of panel and board, 68 and 70 their top edges, so
        // both windows get the same place.
        for (int field : {67, 69}) table::rowOf(rows, field).number = c.left;
        for (int field : {68, 70}) table::rowOf(rows, field).number = c.top;
        writeFile(file(), table::write(rows));
        start();
        EXPECT_TRUE(messages().isEmpty());
        for (QWidget* w : {static_cast<QWidget*>(&panel()), static_cast<QWidget*>(&board())}) {
            // The frame is measured with its title bar, since that is what the operator needs to
            // be able to reach.
            const QPoint at = w->frameGeometry().topLeft();
            if (c.kept) {
                // A place that is already on the screen must not move at all: 600 and 750 twips
                // are exactly 40 and 50 pixels.
                EXPECT_EQ(at, QPoint(40, 50));
            } else {
                EXPECT_TRUE(screen.contains(at)) << at.x() << "," << at.y();
            }
        }
    }
}

// Every way a file can be broken either loads what it holds or shows the load
// message; the program stays whole and still saves a file it can read.
TEST_F(SettingsFileTest, BrokenFilesLoadWhatTheyHoldOrShowTheLoadMessage) {
    std::vector<qsizetype> ends;
    const QByteArray whole = table::write(table::sampleRows(), &ends);
    struct Case {
        QString name;
        QByteArray bytes;
        // The error number expected in the load message.
        int failure;  // 0: loads without a message
    };
    std::vector<Case> cases;
    // Cut at every field boundary and inside every text: short files raise nothing.
    QList<qsizetype> cuts{0, 1};
    // Takes one cut exactly behind each row and one three bytes further, inside whatever follows
    // it.
    for (size_t i = 0; i + 1 < ends.size() && ends[i] < whole.size() - 360; ++i) {
        cuts << ends[i] << ends[i] + 3;
    }
    cuts << whole.size() - 362 << whole.size() - 361 << whole.size() - 1;
    for (qsizetype cut : cuts) cases.push_back({QString("cut %1").arg(cut), whole.left(cut), 0});

    // Gives a complete file in which one field alone has another number, built from new rows at
    // every call.
    auto patched = [&](int field, qint64 value) {
        auto rows = table::sampleRows();
        table::rowOf(rows, field).number = value;
        return table::write(rows);
    };
    cases.push_back({"list 32767", patched(24, 32767), 380});
    cases.push_back({"list -32768", patched(35, -32768), 380});
    cases.push_back({"check 32767", patched(3, 32767), 380});
    // The number depends on how the value fails: the extremes of 32 bits give 6 for speed and
    // pause, values just outside the range give 380, and a panel index that does not exist gives
    // 9.
    cases.push_back({"speed 2^31-1", patched(63, 0x7FFFFFFF), 6});
    // Written as a subtraction because 0x80000000 is an unsigned literal: negating it would give
    // +2147483648 here.
    cases.push_back({"pause -2^31", patched(64, -0x7FFFFFFF - 1), 6});
    cases.push_back({"speed 0", patched(63, 0), 380});
    cases.push_back({"pause 3001", patched(64, 3001), 380});
    cases.push_back({"panel index 2", patched(62, 2), 9});
    cases.push_back({"late night 3", patched(65, 3), 380});
    cases.push_back({"positions far off", patched(67, 0x7FFFFFFF), 0});
    cases.push_back({"cell settings out of range", patched(73, 0x7FFF), 0});
    QByteArray countPastEnd = whole.left(ends[0]);
    // The length is passed along because the second byte is zero and would otherwise end the text.
    // Low byte first, the two bytes make 16.
    countPastEnd += QByteArray("\x10\x00", 2);  // 16 bytes announced, 3 there
    countPastEnd += "abc";
    cases.push_back({"text count past the end", countPastEnd, 0});
    // The first field is replaced by a text of the greatest length a two-byte count allows, 65535
    // bytes; the rest of the file follows unchanged from the second row on.
    QByteArray huge = QByteArray("\xff\xff", 2) + QByteArray(0xFFFF, '\x81');
    cases.push_back({"0xFFFF count", huge + whole.mid(ends[0]), 0});
    cases.push_back({"0xFF bytes only", QByteArray(70000, '\xff'), 0});
    auto minusOne = table::sampleRows();
    // Some options do take -1, as ticketCell does, but not every control. The load ends at the
    // first refusal, so one message is expected and not one for each field.
    for (table::Row& r : minusOne) r.number = -1;
    cases.push_back({"every number -1", table::write(minusOne), 380});
    cases.push_back({"longer than the layout", whole + QByteArray(100, 'x'), 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        writeFile(file(), c.bytes);
        start();
        const QStringList shown = messages();
        if (c.failure == 0) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            // Exactly one message, whose start carries the number and whose end names the module;
            // the description in between is left open.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QString("エラー Code:%1\r\n").arg(c.failure)))
                << shown[0].toStdString();
            EXPECT_TRUE(shown[0].endsWith(kLoadModule));
        }
        EXPECT_TRUE(board().isVisible());
        EXPECT_TRUE(panel().isVisible());
        // The load message is dropped so that the check after quit() sees only what saving shows.
        fakes.messages.shown.clear();
        quit();
        EXPECT_TRUE(messages().isEmpty());
        // 598 bytes is the size of a file in which every text is empty; texts can only add to it.
        EXPECT_GE(readBytes(file()).size(), 598);
    }
}

TEST_F(SettingsFileTest, AFolderInThePlaceOfTheFileFailsBothWaysAndTheProgramStillEnds) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("386.in4"));
    start();
    EXPECT_EQ(messages(), QStringList{loadMessage(75, "パス名またはファイル名が無効です。")});
    quit();
    // The load message is still in the list, so only the last entry belongs to the save, and it
    // has no module line.
    EXPECT_EQ(messages().last(), "エラー Code:75\r\n内容:パス名またはファイル名が無効です。");
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(QFileInfo(file()).isDir());
    // Neither a temporary nor another file may be left beside the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"386.in4"});
}

TEST_F(SettingsFileTest, AFullDiskShowsTheSaveMessageAndKeepsTheOldFileByteForByte) {
    SmallDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    // file() still points into dir, so this test uses its own path on the small disk.
    fakes.app.folder = disk.path();
    const QString path = disk.filePath("386.in4");
    const QByteArray old = table::write(table::sampleRows());
    writeFile(path, old);
    start();
    ASSERT_TRUE(messages().isEmpty());
    panel().move(300, 300);
    // Filled only after the start, so that loading works as usual and the save is the step that
    // meets the full disk.
    disk.fill();
    quit();
    EXPECT_EQ(messages(), QStringList{"エラー Code:61\r\n内容:ディスクがいっぱいです。"});
    EXPECT_EQ(ended, 1);
    // The new contents must not be written over the old file directly, or a failed save would
    // leave it cut short.
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"386.in4"});
}

// The settings file may be a link: it is saved through only to a regular file.
TEST_F(SettingsFileTest, ALinkIsSavedThroughOnlyToARegularFile) {
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString real = elsewhere + "/settings.bin";
    // The node is needed for one of the cases, so without the right to make it the whole test is
    // skipped.
    if (!makeOwnDeviceNode(elsewhere + "/device"))
        GTEST_SKIP() << "making a device node needs root";
    struct Case {
        const char* name;
        QString linkTo;    // empty: a named pipe in the file's place
        bool loadMessage;  // the load message at start
        bool saved;        // the quit writes the settings there
    };
    const Case cases[] = {
        {"regular file", real, false, true},
        {"nothing yet", elsewhere + "/later.bin", false, true},
        {"device", elsewhere + "/device", true, false},
        {"folder", elsewhere, true, false},
        {"named pipe", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link or pipe of the round before, not what a link points to.
        QFile::remove(file());
        writeFile(real, table::write(table::sampleRows()));
        // Opening a pipe for reading normally waits for a writer, so this round gets past start()
        // only if the pipe is turned down first.
        if (c.linkTo.isEmpty())
            ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(c.linkTo, file()));
        start();
        EXPECT_EQ(messages().size(), c.loadMessage ? 1 : 0);
        // Only this target holds settings. The link to a file that does not exist yet loads like a
        // first start, without a message.
        if (c.linkTo == real) {
            EXPECT_EQ(panel().pos(), QPoint(100, 200));
        }
        panel().move(321, 123);
        fakes.messages.shown.clear();
        quit();
        EXPECT_EQ(ended, 1);
        ended = 0;
        EXPECT_EQ(messages(), c.saved ? QStringList{} : QStringList{kPathFailure});
        if (c.linkTo.isEmpty()) {
            EXPECT_FALSE(QFileInfo(file()).isFile());
        } else {
            // The link must still be a link to the same target: a save that renamed its new file
            // onto the link would have replaced it.
            EXPECT_EQ(QFileInfo(file()).symLinkTarget(), c.linkTo);
        }
        if (c.saved) {
            // A restart through the same link shows that the settings went to the target and can
            // be read from there.
            start();
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(panel().pos(), QPoint(321, 123));
        }
        // QDir::System is needed for pipes and for links whose target is missing to be listed at
        // all.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"386.in4", "elsewhere"}));
        // The program has to end before the next round takes its file away.
        program.reset();
    }
}

TEST_F(SettingsFileTest, ReadOnlyFolderKeepsItsFileAndTheQuitGoesOn) {
    const QString ro = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(ro));
    fakes.app.folder = ro;
    const QByteArray old = table::write(table::sampleRows());
    writeFile(file().replace(dir.path(), ro), old);
    const QString path = ro + "/386.in4";
    // The test may run as another user, who needs to read and enter the outer folder to get to the
    // inner one.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(ro,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The file itself stays writable for its owner, so the failure comes from the folder, in which
    // no new file can be made.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // Permissions do not hold root back, so the steps run as a normal user. The outcome is handed
    // back as a single bool.
    asNormalUser([&] {
        start();
        if (!messages().isEmpty()) return false;
        panel().move(300, 300);
        quit();
        return messages() ==
                   QStringList{"エラー Code:75\r\n内容:パス名またはファイル名が無効です。"} &&
               ended == 1 && readBytes(path) == old &&
               QDir(ro).entryList(QDir::Files) == QStringList{"386.in4"};
    });
    // Write permission is given back so that the temporary folder can be removed with its
    // contents.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SettingsFileTest, FileThatCannotBeReadShowsTheLoadMessage) {
    writeFile(file(), table::write(table::sampleRows()));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    // No one may read the file, although it exists and its folder can be listed.
    QFile::setPermissions(file(), QFile::WriteOwner);
    asNormalUser([&] {
        start();
        // The label style still has its start value 0, so nothing of the file was applied.
        return messages() == QStringList{loadMessage(75, "パス名またはファイル名が無効です。")} &&
               options().value(opt::labelStyle) == 0;
    });
}

}  // namespace
