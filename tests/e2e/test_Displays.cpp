// The next-stop display and the LCD fare board of the real program under Xvfb,
// read back from the screen after the operator's keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/XSession.h"
#include "ui/displays/LcdFareBoard.h"

namespace {

using namespace xsession;

class DisplaysEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        const QStringList missing = missingTools();
        if (!missing.isEmpty()) GTEST_SKIP() << missing.join(", ").toStdString() << " missing";
        const QString demo = QStringLiteral(MILNEA_BINARY_DIR "/demo");
        if (!QFile::exists(demo + "/12.hy3")) GTEST_SKIP() << "demo route not built";
        ASSERT_TRUE(dir_.isValid());
        program_ = dir_.filePath(QStringLiteral("386"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MILNEA_BINARY_DIR "/386"), program_));
        for (const char* f : {"12.hy3", "12tp.csv", "readings.csv"})
            ASSERT_TRUE(QFile::copy(demo + "/" + f, dir_.filePath(QString::fromLatin1(f))));
        x_ = std::make_unique<XSession>();
        ASSERT_TRUE(x_->ready());
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished();
        }
        x_.reset();
    }
    void start(const QStringList& args) {
        app_.setProcessEnvironment(x_->environment());
        app_.setWorkingDirectory(dir_.path());
        app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app_.start(program_, args);
        ASSERT_TRUE(app_.waitForStarted());
        panel_ = x_->shownWindow(QStringLiteral("集中操作盤"));
        ASSERT_FALSE(panel_.isEmpty());
    }
    // 系統 1 2, 区間 1, リセット and two データ送り; then the backlight ON1 (F6)
    // and the stop button (B).
    void rideToTheThirdStop() {
        x_->keys(panel_, {"slash", "1", "2", "asterisk", "1", "Return"});
        // Keys during the lamp test are not taken, as on the real panel.
        QThread::msleep(4000);
        x_->keys(panel_, {"Right", "Right", "F6", "b"});
    }
    void save(const QImage& shot, const QString& name) {
        shot.save(QStringLiteral(MILNEA_BINARY_DIR "/e2e-") + name + ".png");
    }

    QTemporaryDir dir_;
    QString program_, panel_;
    std::unique_ptr<XSession> x_;
    QProcess app_;
};

TEST_F(DisplaysEndToEnd, NextStopDisplayAlternatesTheStopsScripts) {
    start({"--next-stop-display"});
    const QString id = x_->shownWindow(QStringLiteral("次停留所表示器"));
    ASSERT_FALSE(id.isEmpty()) << "--next-stop-display opened no window";
    rideToTheThirdStop();
    x_->run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
    const QRect where = x_->geometry(id);
    // The pictures the window shows in turn, each kept when seen twice running.
    std::vector<QImage> seen;
    QImage last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 19000) {
        const QImage shot = x_->screen().copy(where);
        if (shot == last && (seen.empty() || seen.back() != shot)) seen.push_back(shot);
        last = shot;
        QThread::msleep(250);
    }
    // The third stop from its kanji on: kanji, kana, English, and round again.
    size_t k = 0;
    while (k + 3 < seen.size() && seen[k] != seen[k + 3]) ++k;
    ASSERT_LT(k + 3, seen.size()) << "no picture came round again in " << seen.size();
    const QImage &kanji = seen[k], &kana = seen[k + 1], &english = seen[k + 2];
    EXPECT_NE(kanji, kana);
    EXPECT_NE(kana, english);
    EXPECT_NE(kanji, english);
    // The stop button's lamp: a red band along the bottom in every script.
    for (const QImage* shot : {&kanji, &kana, &english}) {
        const QColor c = shot->pixelColor(shot->width() / 2, shot->height() * 96 / 100);
        EXPECT_TRUE(c.red() > 150 && c.green() < 60 && c.blue() < 60) << "no とまります lamp";
    }
    save(kanji, "nextstop-kanji");
    save(kana, "nextstop-kana");
    save(english, "nextstop-english");
}

TEST_F(DisplaysEndToEnd, LcdBoardShowsTheStopsFares) {
    QFile choice(dir_.filePath(QStringLiteral("386.displays.ini")));
    ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
    choice.write("[fareBoard]\nmodel=lcd\n");
    choice.close();
    start({});
    const QString board = x_->shownWindow(QStringLiteral("ミルネア - 型番:386"));
    ASSERT_FALSE(board.isEmpty());
    rideToTheThirdStop();
    const QRect where = x_->geometry(board);
    // Where the LCD board of that size puts its fares.
    LcdFareBoard layout;
    layout.resize(where.size());
    DisplayFacts facts;
    facts.blank = false;
    layout.setFacts(facts);
    const QColor cash = LcdFareBoard::colourOf(LcdFareBoard::Part::Cash);
    const auto faresShown = [&](const QImage& shot) {
        int count = 0;
        for (int slot = 0; slot < layout.perPage(); ++slot) {
            const QRect r = layout.slotRect(slot, LcdFareBoard::Part::Cash);
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (std::abs(c.red() - cash.red()) + std::abs(c.green() - cash.green()) +
                            std::abs(c.blue() - cash.blue()) <
                        40)
                        ++n;
                }
            if (n > 15) ++count;
        }
        return count;
    };
    QImage shot;
    // The third stop has three fares: 170, 150 and 150.
    EXPECT_TRUE(waitFor([&] {
        shot = x_->screen().copy(where);
        return faresShown(shot) == 3;
    })) << faresShown(shot)
        << " fares on the LCD board";
    save(shot, "lcd-board");
}

}  // namespace
