/*
 * Runs the program on fake services in a temporary folder and checks that a look chosen in the
 * board's menu reaches the options, the digit cells and the strip, and survives a restart. The
 * fixture keeps the folder and the fakes while start() builds one Program after another, so the
 * look file the first run leaves there is what the second one finds.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/BoardStyleLink.h"
#include "app/Program.h"
#include "core/BoardStyle.h"
#include "core/OptionsModel.h"
#include "support/RecordingSpeech.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"

namespace {

struct SilentSound : SoundPlayer {
    void play(SoundChannel, const QString&, Wait, int) override {}
    void closeAllChannels() override {}
};

struct StyleLinkTest : ::testing::Test {
    QTemporaryDir dir;
    FakeServices fakes;
    // Has to be set before start(), so that the look file checked below is in the temporary
    // folder.
    void SetUp() override { fakes.app.folder = dir.path(); }
    std::unique_ptr<Program> start() {
        auto p = std::make_unique<Program>(
            Program::Parts{std::make_unique<SilentSound>(), [] {},
                           [] { return std::make_unique<RecordingSpeech>(); }, fakes.ports()});
        p->start();
        return p;
    }
    static QMenu* styleMenu(Program& p) {
        return p.board().contextMenu()->findChild<QMenu*>(QStringLiteral("styleMenu"));
    }
    // The shown text has to match exactly; null when no entry has it.
    static QAction* entry(Program& p, const QString& name) {
        for (QAction* a : styleMenu(p)->actions())
            if (a->text() == name) return a;
        return nullptr;
    }
};

// Choosing a look in the board's menu writes its colours into the options
// (where the options dialog shows and changes them), shows its own parts and
// keeps it; the next start shows the kept look's parts over the colours the
// options hold then.
TEST_F(StyleLinkTest, ALookChosenInTheMenuIsShownKeptAndComesBack) {
    {
        // The inner scope destroys the first program before the second one starts.
        auto program = start();
        QMenu* menu = styleMenu(*program);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QStringLiteral("表示スタイル"));
        ASSERT_EQ(menu->actions().size(), 5);
        // Pictures of the menus are saved only when the variable names a folder. The menus are
        // never popped up here, so adjustSize() gives them their proper size before they are
        // grabbed.
        if (const QByteArray shots = qgetenv("MILNEA_SCREENSHOT_DIR"); !shots.isEmpty()) {
            menu->adjustSize();
            program->board().contextMenu()->adjustSize();
            EXPECT_TRUE(menu->grab().save(QString::fromLocal8Bit(shots) + "/look_menu.png"));
            EXPECT_TRUE(program->board().contextMenu()->grab().save(QString::fromLocal8Bit(shots) +
                                                                    "/board_menu.png"));
        }
        EXPECT_TRUE(entry(*program, QStringLiteral("標準"))->isChecked());
        // Connected before the trigger, so that it sees the signal; one choice must announce
        // itself exactly once, however many colours it writes.
        QSignalSpy changed(&program->boardStyle(), &BoardStyleLink::changed);
        entry(*program, QStringLiteral("LED 赤"))->trigger();
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(program->boardStyle().style().id, BoardStyle::Id::LedRed);
        const BoardStyle& red = BoardStyles::of(BoardStyle::Id::LedRed);
        EXPECT_EQ(program->options().get(opt::digitLitColour), red.digitLit);
        EXPECT_EQ(program->options().get(opt::stripDotColour), red.stripFore);
        EXPECT_EQ(program->board().cell(1).litColor(), red.digitLit);
        EXPECT_EQ(program->board().strip().foreColor(), red.stripFore);
        EXPECT_TRUE(program->board().strip().style().unlitDots);
        EXPECT_TRUE(entry(*program, QStringLiteral("LED 赤"))->isChecked());
        EXPECT_EQ(BoardStyles::load(dir.filePath("386.look.ini")), BoardStyle::Id::LedRed);
        EXPECT_TRUE(fakes.messages.shown.empty());
    }
    auto again = start();
    EXPECT_TRUE(entry(*again, QStringLiteral("LED 赤"))->isChecked());
    EXPECT_TRUE(again->board().strip().style().roundDots);
    EXPECT_TRUE(again->board().numberLabel(5).compactNumerals());
    // Nothing was saved in the settings file: the colours are the options' own.
    EXPECT_EQ(again->options().get(opt::digitLitColour), 0x72D2F8u);

    // Going back to the standard look has to switch off the parts the LED look switched on, and
    // the kept look has to follow.
    entry(*again, QStringLiteral("標準"))->trigger();
    EXPECT_FALSE(again->board().strip().style().unlitDots);
    EXPECT_FALSE(again->board().numberLabel(5).compactNumerals());
    EXPECT_EQ(BoardStyles::load(dir.filePath("386.look.ini")), BoardStyle::Id::Standard);
}

}  // namespace
