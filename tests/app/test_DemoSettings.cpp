#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/Program.h"
#include "core/BoardStyle.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "sound/Announcements.h"
#include "support/FindWidget.h"
#include "support/RecordingSpeech.h"
#include "support/TestServices.h"
#include "ui/BoardLayout.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"
#include "ui/OptionsDialog.h"
#include "ui/TicketOptionsPage.h"

namespace {

const QString kTool = QStringLiteral(MILNEA_BINARY_DIR "/tools/demoini/demoini");
const QString kDemo = QStringLiteral(MILNEA_DEMO_DIR);

struct LoggingSound : SoundPlayer {
    QStringList played;  // "file-name channel"
    void play(SoundChannel ch, const QString& f, Wait, int) override {
        played << QFileInfo(f).fileName() + " " + channelName(ch);
    }
    void closeAllChannels() override {}
};

int runTool(const QString& folder) {
    QProcess p;
    p.start(kTool, {folder, kDemo});
    p.waitForFinished();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The settings file the build writes makes a new user's board find the demo
// route and sound at every step, and an existing file is never replaced.
TEST(DemoSettings, FirstStartOfTheDemoSoundsAndTheFileIsNeverReplaced) {
    if (!QFile::exists(kDemo + "/12.hy3")) GTEST_SKIP() << "demo route not built";
    QTemporaryDir dir;
    ASSERT_EQ(runTool(dir.path()), 0);
    const QString file = dir.filePath("386.in4");
    ASSERT_TRUE(QFile::exists(file));

    FakeServices fakes;
    fakes.app.folder = dir.path();
    auto sound = std::make_unique<LoggingSound>();
    LoggingSound* log = sound.get();
    {
        Program program({std::move(sound), [] {},
                         [] { return std::make_unique<RecordingSpeech>(); }, fakes.ports()});
        program.start();
        EXPECT_TRUE(fakes.messages.shown.empty());
        // The restored ticket plug-in is loaded: page 5 lists what it can print.
        EXPECT_GT(child<QListWidget>(program.optionDialog(), "List1")->count(), 0);
        EXPECT_TRUE(child<QPushButton>(*program.panel(), "Check4")->isChecked());
        for (Qt::Key k : {Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_1,
                          Qt::Key_Return, Qt::Key_Right})
            QTest::keyClick(program.panel(), k);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.texts().join('|').toStdString();
        QStringList expected(5, "key.wav S1");
        expected << "routeset.wav S1"
                 << "step.wav S2";
        EXPECT_EQ(log->played, expected);

        // The announcements: the greeting after its chime, a notice without
        // one, the next stop after its chime, the board stepping with it.
        log->played.clear();
        for (int i = 0; i < 3; ++i) child<QPushButton>(*program.panel(), "cmdTapeNext")->click();
        EXPECT_EQ(log->played, QStringList({"announce.wav S3", "announce.wav S3", "step.wav S2"}));
        // The always-played sound before an announcement is the chime as well.
        EXPECT_EQ(program.options().get(opt::announceFirstSound), kDemo + "/sounds/announce.wav");
    }

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    EXPECT_EQ(runTool(dir.path()), 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");
}

// The demo board is the amber LED look: black around the cells, dim unlit
// segments, and a strip of round dots with dim unlit ones, centred.
TEST(DemoSettings, TheDemoBoardIsAnAmberLedBoard) {
    QTemporaryDir dir;
    ASSERT_EQ(runTool(dir.path()), 0);
    EXPECT_EQ(BoardStyles::load(dir.filePath("386.look.ini")), BoardStyle::Id::LedAmber);

    FakeServices fakes;
    fakes.app.folder = dir.path();
    Program program({std::make_unique<LoggingSound>(), [] {},
                     [] { return std::make_unique<RecordingSpeech>(); }, fakes.ports()});
    program.start();
    BoardWindow& board = program.board();
    board.state().SetCellValue(1, 150);
    board.state().showName(QStringLiteral("駅前"));
    board.setView({200, false});
    const QImage img = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray shots = qgetenv("MILNEA_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(img.save(QString::fromLocal8Bit(shots) + "/demo_board_200.png"));
    }
    const auto count = [&](const QRect& r, QRgb colour) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == colour;
        return n;
    };
    const QRect cell = BoardLayout::place(BoardLayout::cellTwips(1), 2);
    EXPECT_GT(count(cell, 0xFF9000), 0);
    EXPECT_GT(count(cell, 0x2A1400), 0);
    EXPECT_GT(count(cell, 0x000000), cell.width() * cell.height() / 2);
    const QRect strip = board.strip().geometry();
    EXPECT_GT(count(strip, 0xFF9000), 0);
    EXPECT_GT(count(strip, 0x2A1400), 0);
    EXPECT_TRUE(board.strip().style().roundDots);
    EXPECT_TRUE(board.strip().style().centredDots);
    EXPECT_TRUE(board.numberLabel(10).compactNumerals());
}

}  // namespace
