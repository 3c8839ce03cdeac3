// The real program under Xvfb and a window manager, driven from outside as an
// operator drives it: keys on the control panel, the board read back from the
// screen's pixels, and the files it leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <functional>

#include "core/FareFile.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "support/TestServices.h"
#include "support/XSession.h"
#include "ui/BoardLayout.h"
#include "ui/BoardWindow.h"
#include "widgets/SevenSegmentGroup.h"

namespace {

using namespace xsession;

// Lit segments and dots are coloured; unlit ones, the ground and the frames are grey.
bool lit(QRgb p) {
    const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
    return hi > 150 && hi - lo > 60;
}

int litPixels(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.rect().contains(x, y) && lit(image.pixel(x, y))) ++n;
    return n;
}

// Four stops; stop k shows fares in cells 1 to k + 1 and nothing beyond.
std::vector<StopRecord> route() {
    const QString names[] = {QStringLiteral("駅前"), QStringLiteral("市役所"),
                             QStringLiteral("中央公園入口"), QStringLiteral("終点")};
    std::vector<StopRecord> records(4);
    for (int k = 1; k <= 4; ++k) {
        StopRecord& r = records[static_cast<size_t>(k - 1)];
        r.stopName = names[k - 1];
        r.ticketNumber = static_cast<int16_t>(k);
        for (int i = 1; i <= k + 1; ++i)
            r.values[static_cast<size_t>(i - 1)] = static_cast<int16_t>(100 * k + 10 * i);
    }
    return records;
}

// The settings file read field by field from its documented layout: fields 1
// to 61 as the options' kinds say, then the panel's, the board's, 17 colours,
// the cell count and 60 cells of three numbers.
struct SettingsFields {
    std::vector<qint64> numbers;  // by field; 0 for texts
    std::vector<QByteArray> texts;
    std::vector<qint64> colours, cells;
    qint64 cellCount = 0;
    bool whole = false;
};

SettingsFields readSettings(const QByteArray& file) {
    SettingsFields f;
    f.numbers.assign(74, 0);
    f.texts.assign(74, {});
    qsizetype at = 0;
    bool ok = true;
    auto take = [&](int bytes) -> qint64 {
        if (at + bytes > file.size()) {
            ok = false;
            return 0;
        }
        const char* p = file.constData() + at;
        at += bytes;
        return bytes == 2 ? qint64(qFromLittleEndian<qint16>(p))
                          : qint64(qFromLittleEndian<qint32>(p));
    };
    for (const opt::Key* key : opt::fieldOrder()) {
        if (key->kind == opt::Kind::Text) {
            const auto n = quint16(take(2));
            f.texts[size_t(key->field)] = file.mid(at, n);
            at += n;
        } else {
            f.numbers[size_t(key->field)] = take(key->kind == opt::Kind::Colour ? 4 : 2);
        }
    }
    for (int field = 62; field <= 70; ++field)
        f.numbers[size_t(field)] = take(field == 62 || field == 65 || field == 66 ? 2 : 4);
    for (int i = 0; i < 17; ++i) f.colours.push_back(take(4));
    f.cellCount = take(2);
    for (int i = 0; i < 180; ++i) f.cells.push_back(take(2));
    f.whole = ok && at == file.size();
    return f;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const QStringList missing = missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "end-to-end test skipped: " << missing.join(", ").toStdString()
                         << " not installed (scripts/install-deps.sh installs them)";
        ASSERT_TRUE(dir_.isValid());
        // The settings file lands beside the executable: run a copy in the folder.
        program_ = dir_.filePath(QStringLiteral("386"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MILNEA_BINARY_DIR "/386"), program_));
        ASSERT_TRUE(FareFile::write(dir_.filePath(QStringLiteral("12.hy3")), route()));
        x_ = std::make_unique<XSession>();
        ASSERT_TRUE(x_->ready()) << "Xvfb or openbox did not start";
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished();
        }
        x_.reset();
    }

    void startProgram() {
        app_.setProcessEnvironment(x_->environment());
        app_.setWorkingDirectory(dir_.path());
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app_.start(program_, {});
        ASSERT_TRUE(app_.waitForStarted());
    }
    // Cell i and the strip on the screen, from the board window's place.
    QRect cell(int i) const { return BoardLayout::cellPixels(i).translated(board_.topLeft()); }
    QRect strip() const {
        return BoardLayout::toPixels(BoardLayout::kStrip).translated(board_.topLeft());
    }
    // Waits until the screen shows exactly cells 1 to `count` lit and the board
    // has stopped changing (the strip is drawn after the cells); the last screen.
    QImage waitForLitCells(int count) {
        QImage shot, before;
        waitFor([&] {
            before = shot;
            shot = x_->screen();
            for (int i = 1; i <= BoardLayout::kCellCount; ++i)
                if ((litPixels(shot, cell(i)) > 20) != (i <= count)) return false;
            return !before.isNull() && before.copy(board_) == shot.copy(board_);
        });
        return shot;
    }
    void expectCells(const QImage& shot, int count, const char* when) {
        for (int i = 1; i <= BoardLayout::kCellCount; ++i) {
            const int n = litPixels(shot, cell(i));
            if (i <= count)
                EXPECT_GT(n, 20) << when << ": cell " << i << " should show a fare";
            else
                EXPECT_EQ(n, 0) << when << ": cell " << i << " should be blank";
        }
    }
    // Lit pixels of the strip; every dot is one pixel on the strip's two-pixel pitch.
    int stripDots(const QImage& shot, const char* when) {
        const QRect r = strip();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                if (!lit(shot.pixel(x, y))) continue;
                ++n;
                EXPECT_FALSE(lit(shot.pixel(x + 1, y)) || lit(shot.pixel(x, y + 1)))
                    << when << ": strip dots at (" << x << "," << y << ") touch";
            }
        return n;
    }
    void save(const QImage& shot, const QString& name) {
        const QString out = QStringLiteral(MILNEA_BINARY_DIR "/e2e-") + name + ".png";
        shot.save(out);
    }

    QTemporaryDir dir_;
    QString program_;
    std::unique_ptr<XSession> x_;
    QProcess app_;
    QRect board_;
};

TEST_F(EndToEnd, OperatorSetsARouteStepsClearsAndQuits) {
    startProgram();

    QString panel, boardId;
    ASSERT_TRUE(waitFor([&] {
        panel = x_->window(QStringLiteral("集中操作盤"));
        boardId = x_->window(QStringLiteral("ミルネア - 型番:386"));
        return !panel.isEmpty() && !boardId.isEmpty();
    })) << "the board and the control panel did not both appear";
    board_ = x_->geometry(boardId);
    ASSERT_EQ(board_.size(), QSize(BoardLayout::toPixels(BoardLayout::kClientWidthTwips),
                                   BoardLayout::toPixels(BoardLayout::kClientHeightTwips)));

    QImage shot = x_->screen();
    save(shot, "start");
    expectCells(shot, 0, "at start");
    EXPECT_EQ(stripDots(shot, "at start"), 0);

    // 系統 1 2, 区間 1, リセット: after the lamp test the first stop's two fares.
    x_->keys(panel, {"slash", "1", "2", "asterisk", "1", "Return"});
    shot = waitForLitCells(2);
    save(shot, "stop1");
    expectCells(shot, 2, "at stop 1");
    const int firstName = stripDots(shot, "at stop 1");
    EXPECT_GT(firstName, 50) << "the strip shows the first stop's name";

    x_->keys(panel, {"Right"});
    shot = waitForLitCells(3);
    save(shot, "stop2");
    expectCells(shot, 3, "after データ送り");
    const int secondName = stripDots(shot, "at stop 2");
    EXPECT_GT(secondName, 50);
    EXPECT_NE(secondName, firstName) << "the strip shows the second stop's name";

    x_->keys(panel, {"Left"});
    shot = waitForLitCells(2);
    expectCells(shot, 2, "after データ戻し");
    EXPECT_EQ(stripDots(shot, "back at stop 1"), firstName);

    // 表示消去 has no key of its own: it is clicked, as on the real panel.
    const QRect panelRect = x_->geometry(panel);
    x_->click(panelRect.topLeft() + QPoint(137 + 34, 64 + 12));
    waitFor([&] {
        shot = x_->screen();
        return stripDots(shot, "cleared") == 0;
    });
    save(shot, "cleared");
    expectCells(shot, 0, "after 表示消去");
    EXPECT_EQ(stripDots(shot, "after 表示消去"), 0);

    // Closing the panel as a person does asks the quit question; はい ends the program.
    x_->run(QStringLiteral("wmctrl"), {"-c", QStringLiteral("集中操作盤")});
    QString question;
    ASSERT_TRUE(waitFor([&] {
        question = x_->window(QStringLiteral("ミルネアの終了確認"));
        return !question.isEmpty();
    })) << "closing the control panel did not ask the quit question";
    save(x_->screen(), "question");
    x_->keys(question, {"y"});
    ASSERT_TRUE(app_.waitForFinished(kWaitMs)) << "はい did not end the program";
    EXPECT_EQ(app_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app_.exitCode(), 0);

    // The settings file it leaves beside itself, field by field. Nothing of the
    // options was changed: every option has its start value, the date field
    // today's date; the panel and the board are where they stood.
    QFile file(dir_.filePath(QStringLiteral("386.in4")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no settings file was written at the quit";
    const QByteArray bytes = file.readAll();
    const SettingsFields f = readSettings(bytes);
    ASSERT_TRUE(f.whole) << "the file is not the 73 fields of the layout: " << bytes.size()
                         << " bytes";
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
    EXPECT_EQ(bytes.size(), 598 + today.size()) << "17 texts, only the date not empty";
    for (const opt::Key* key : opt::fieldOrder()) {
        SCOPED_TRACE(key->control);
        if (key->kind == opt::Kind::Text)
            EXPECT_EQ(f.texts[size_t(key->field)], key->field == 61 ? today : QByteArray());
        else
            EXPECT_EQ(f.numbers[size_t(key->field)], key->kind == opt::Kind::Colour
                                                         ? qint64(uint32_t(key->start))
                                                         : qint64(key->start));
    }
    EXPECT_TRUE(f.numbers[62] == 0 || f.numbers[62] == 1) << "PanelIndex";
    EXPECT_GE(f.numbers[63], 1);
    EXPECT_LE(f.numbers[63], 2000);
    EXPECT_GE(f.numbers[64], 0);
    EXPECT_LE(f.numbers[64], 3000);
    EXPECT_EQ(f.numbers[65], 0) << "深夜料金 was never pressed";
    // The panel's left and top edges in twips: its frame's or its client area's.
    const QRect client = panelRect;
    EXPECT_TRUE(f.numbers[67] == client.x() * 15 ||
                std::abs(f.numbers[67] - client.x() * 15) <= 15 * 10)
        << f.numbers[67] << " twips for a panel at x " << client.x();
    EXPECT_TRUE(std::abs(f.numbers[68] - client.y() * 15) <= 15 * 40)
        << f.numbers[68] << " twips for a panel at y " << client.y();
    EXPECT_EQ(f.numbers[69], board_.x() * 15);
    EXPECT_EQ(f.numbers[70], board_.y() * 15);
    for (qint64 c : f.colours) EXPECT_EQ(c & ~qint64(0xFFFFFF), 0) << "a 0x00BBGGRR colour";
    EXPECT_EQ(f.cellCount, 60);
    // Every cell as a board just loaded has it (the operator set none).
    FakeServices fakes;
    OptionsModel options(fakes.clock);
    BoardWindow fresh(options, fakes.ports());
    fresh.onLoad();
    for (int cell = 1; cell <= 60; ++cell) {
        const DigitRow& d = fresh.cell(cell);
        const size_t at = size_t(cell - 1) * 3;
        EXPECT_EQ(f.cells[at], d.shift()) << "cell " << cell << " Shift";
        EXPECT_EQ(f.cells[at + 1], d.zeroMode()) << "cell " << cell << " ZeroMode";
        EXPECT_EQ(f.cells[at + 2], d.fillZero()) << "cell " << cell << " FillZero";
    }
}

TEST_F(EndToEnd, PanelFrameInTheScreensCornerAndEnterDoesNotQuit) {
    startProgram();
    const QString panel = x_->shownWindow(QStringLiteral("集中操作盤"));
    ASSERT_FALSE(panel.isEmpty());
    // The whole frame, title bar and borders included, ends at the corner.
    const QPoint corner(1279, 1023);
    QRect frame;
    waitFor([&] {
        frame = x_->frame(panel);
        return frame.bottomRight() == corner;
    });
    EXPECT_EQ(frame.bottomRight(), corner) << "frame " << frame.x() << "," << frame.y() << " "
                                           << frame.width() << "x" << frame.height();
    EXPECT_GT(frame.height(), x_->geometry(panel).height()) << "the window manager framed it";

    // Enter is the panel's reset key: on the quit question it answers いいえ.
    x_->run(QStringLiteral("wmctrl"), {"-c", QStringLiteral("集中操作盤")});
    QString question;
    ASSERT_TRUE(waitFor([&] {
        question = x_->window(QStringLiteral("ミルネアの終了確認"));
        return !question.isEmpty();
    }));
    save(x_->screen(), "question-default");
    x_->keys(question, {"Return"});
    EXPECT_TRUE(
        waitFor([&] { return x_->window(QStringLiteral("ミルネアの終了確認")).isEmpty(); }));
    EXPECT_FALSE(app_.waitForFinished(500)) << "Enter on the quit question ended the program";
    EXPECT_FALSE(x_->window(QStringLiteral("集中操作盤")).isEmpty());
}

// The options dialog is a dialog to the window manager; minimised anyway (the
// panel and the board take no input while it is open), it comes straight back.
TEST_F(EndToEnd, OptionsDialogComesBackWhenMinimised) {
    startProgram();
    const QString panel = x_->shownWindow(QStringLiteral("集中操作盤"));
    ASSERT_FALSE(panel.isEmpty());
    QString dialog;
    ASSERT_TRUE(waitFor([&] {
        // 設定... on the panel.
        x_->click(x_->geometry(panel).topLeft() + QPoint(243, 76));
        dialog = x_->shownWindow(QStringLiteral("オプション"), 2000);
        return !dialog.isEmpty();
    }));
    const auto property = [&](const char* name) {
        return QString::fromUtf8(x_->run(QStringLiteral("xprop"), {"-id", dialog, name}).second);
    };
    EXPECT_TRUE(property("_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"));
    x_->run(QStringLiteral("xdotool"), {"windowminimize", dialog});
    QThread::msleep(300);
    EXPECT_TRUE(waitFor([&] {
        return property("WM_STATE").contains("Normal") &&
               !property("_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN") &&
               x_->window(QStringLiteral("オプション")) == dialog;
    })) << "the dialog stayed minimised";
    save(x_->screen(), "options-after-minimise");
}

// The panel's place survives restarts: the frame's edges saved at one quit are
// where the next start puts the frame, so the next quit saves the same edges.
TEST_F(EndToEnd, PanelStaysWhereItWasAcrossRestarts) {
    std::vector<std::pair<qint64, qint64>> saved;
    for (int run = 0; run < 2; ++run) {
        startProgram();
        QString panel;
        ASSERT_TRUE(waitFor([&] {
            panel = x_->window(QStringLiteral("集中操作盤"));
            return !panel.isEmpty() && x_->frame(panel).height() > x_->geometry(panel).height();
        }));
        // Let the window manager and the program settle the place: the frame has
        // to stay put for a while, since a slow (sanitized) build moves it late.
        QRect frame;
        QElapsedTimer still;
        still.start();
        waitFor([&] {
            const QRect now = x_->frame(panel);
            if (now != frame) {
                frame = now;
                still.restart();
            }
            return still.elapsed() > 1500 &&
                   x_->window(QStringLiteral("ミルネアの終了確認")).isEmpty();
        });
        x_->run(QStringLiteral("wmctrl"), {"-c", QStringLiteral("集中操作盤")});
        QString question;
        ASSERT_TRUE(waitFor([&] {
            question = x_->window(QStringLiteral("ミルネアの終了確認"));
            return !question.isEmpty();
        }));
        x_->keys(question, {"y"});
        ASSERT_TRUE(app_.waitForFinished(kWaitMs));
        QFile file(dir_.filePath(QStringLiteral("386.in4")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SettingsFields f = readSettings(file.readAll());
        ASSERT_TRUE(f.whole);
        saved.emplace_back(f.numbers[67], f.numbers[68]);
        EXPECT_EQ(f.numbers[67], frame.x() * 15) << "run " << run;
        EXPECT_EQ(f.numbers[68], frame.y() * 15) << "run " << run;
    }
    EXPECT_EQ(saved[1], saved[0]) << "the panel moved between the runs";
}

}  // namespace
