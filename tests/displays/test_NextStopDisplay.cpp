/*
 * Checks which scripts of a stop's name NextStopDisplay shows and in what order, and how the
 * result looks and reads to a screen reader. setFacts gives it a stop and the hand-moved clock
 * turns the script; a new stop begins with kanji again, while a change of the lamp keeps the
 * script. Wording is read from shownText and the accessible description, and the lamp, dimming and
 * scaling from pixels of the rendered widget.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "displays/DisplayFixtures.h"
#include "ui/displays/NextStopDisplay.h"

namespace {

struct NextStopTest : ::testing::Test {
    ManualScrollClock* clock = nullptr;
    std::unique_ptr<NextStopDisplay> display;

    NextStopTest() {
        auto c = std::make_unique<ManualScrollClock>();
        clock = c.get();
        display = std::make_unique<NextStopDisplay>(std::move(c));
        display->resize(800, 450);
    }
    void next() { clock->advanceMs(NextStopDisplay::kScriptInterval.count()); }
    QString accessible(QAccessible::Text t) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(display.get());
        // Without an accessible interface the text is empty, so a check for a contained part fails
        // instead of crashing.
        return i ? i->text(t) : QString();
    }
};

TEST_F(NextStopTest, NameAlternatesKanjiKanaAndEnglish) {
    display->setFacts(stopFacts());
    using S = NextStopDisplay::Script;
    // The fourth phase repeats the first to prove the turn from English back to kanji. The
    // destination and the words around the name change script together with it.
    const struct {
        S script;
        QStringList lines;
    } phases[] = {
        {S::Kanji, {"12", "山の上車庫 行", "次は", "市役所前"}},
        {S::Kana, {"12", "やまのうえしゃこ ゆき", "つぎは", "しやくしょまえ"}},
        {S::English, {"12", "For Yamanoue Shako", "Next", "Shiyakushomae"}},
        {S::Kanji, {"12", "山の上車庫 行", "次は", "市役所前"}},
    };
    for (const auto& phase : phases) {
        EXPECT_EQ(display->script(), phase.script);
        EXPECT_EQ(display->shownText(), phase.lines.join('\n'));
        next();
    }
}

TEST_F(NextStopTest, ScriptsWithoutATextAreLeftOut) {
    using S = NextStopDisplay::Script;
    DisplayFacts f = stopFacts();
    // Each script needs its own text: without kana, English follows kanji directly, and without
    // both the interval has nothing to turn to.
    f.stop.kana.clear();
    display->setFacts(f);
    EXPECT_EQ(display->scripts(), (QList<S>{S::Kanji, S::English}));
    f.stop.english.clear();
    display->setFacts(f);
    EXPECT_EQ(display->scripts(), QList<S>{S::Kanji});
    next();
    EXPECT_EQ(display->script(), S::Kanji);
    // A name written in kana has no second kana picture.
    f.stop = {QStringLiteral("さくらがおか"), QStringLiteral("さくらがおか"), QString()};
    display->setFacts(f);
    EXPECT_EQ(display->scripts(), QList<S>{S::Kanji});
}

TEST_F(NextStopTest, TheLampLightsWithoutStartingTheNameAgain) {
    DisplayFacts f = stopFacts();
    display->setFacts(f);
    // Moves on to kana first, so that a restart caused by the lamp would show as kanji.
    next();
    f.stopRequested = true;
    display->setFacts(f);
    EXPECT_EQ(display->script(), NextStopDisplay::Script::Kana);
    EXPECT_TRUE(display->shownText().endsWith("とまります"));
    const QImage lit = picture(*display);
    // The bottom band is red with the lamp, dark without.
    const QRect band(0, display->height() * 85 / 100, display->width(), display->height() / 10);
    // The band is 800 by 45 pixels here, so more than 12000 of them must be near the lamp's red;
    // with the lamp off, not one may be.
    EXPECT_GT(pixelsNear(lit, band, QColor(0xc8, 0x10, 0x10)), band.width() * band.height() / 3);
    f.stopRequested = false;
    display->setFacts(f);
    EXPECT_EQ(pixelsNear(picture(*display), band, QColor(0xc8, 0x10, 0x10)), 0);
    // A new stop starts from its kanji.
    f.stop.written = QStringLiteral("本町二丁目");
    display->setFacts(f);
    EXPECT_EQ(display->script(), NextStopDisplay::Script::Kanji);
    f.arriving = true;
    display->setFacts(f);
    EXPECT_TRUE(display->shownText().contains("まもなく"));
}

TEST_F(NextStopTest, ScreenReadersReadEveryScriptOfTheStop) {
    DisplayFacts f = stopFacts();
    f.stopRequested = true;
    display->setFacts(f);
    EXPECT_EQ(accessible(QAccessible::Name), "次停留所表示器");
    const QString text = accessible(QAccessible::Description);
    // The display is still in its kanji phase, yet the kana and English must be found: the
    // description does not turn with the picture.
    for (const char* part :
         {"12系統", "山の上車庫", "次は 市役所前", "しやくしょまえ", "Shiyakushomae", "とまります"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << text.toStdString() << " / " << part;
    display->setFacts(DisplayFacts{});
    EXPECT_EQ(accessible(QAccessible::Description), "");
}

TEST_F(NextStopTest, DarkWhenBlankDimmedWithoutBacklight) {
    display->setFacts(DisplayFacts{});
    EXPECT_LT(brightest(picture(*display)), 8) << "before a route and in display clear";
    DisplayFacts f = stopFacts();
    display->setFacts(f);
    const int lit = brightest(picture(*display));
    f.unlit = true;
    display->setFacts(f);
    const int unlit = brightest(picture(*display));
    EXPECT_GT(lit, 240);
    // With a lit maximum of 255, the unlit one has to lie between 41 and 169.
    EXPECT_LT(unlit, lit * 2 / 3);
    EXPECT_GT(unlit, 40) << "an unlit screen is still readable";
}

TEST_F(NextStopTest, DrawnSixteenByNineAtAnySize) {
    display->setFacts(stopFacts());
    // The first two sizes are 16:9 and can be filled. 500 by 500 leaves a picture about 281 high
    // with bars above and below, 900 by 300 one about 533 wide with bars at the sides.
    for (const QSize size :
         {QSize(1920, 1080), QSize(640, 360), QSize(500, 500), QSize(900, 300)}) {
        display->resize(size);
        const QRect r = display->pictureRect();
        EXPECT_NEAR(double(r.width()) / r.height(), 16.0 / 9.0, 0.02) << size.width();
        EXPECT_TRUE(display->rect().contains(r));
        // One side must reach the widget's full length, or a picture of the right shape but too
        // small would pass.
        EXPECT_TRUE(r.width() == size.width() || r.height() == size.height());
        const QImage shot = picture(*display);
        // The name's white strokes in the middle of the picture, and black outside it.
        const QRect name(r.left() + r.width() / 20, r.top() + r.height() * 37 / 100,
                         r.width() * 9 / 10, r.height() * 2 / 5);
        // At 1920 by 1080 the region is about 1728 by 432, so some 14,900 near-white pixels are
        // needed.
        EXPECT_GT(pixelsNear(shot, name, Qt::white), name.width() * name.height() / 50)
            << size.width() << "x" << size.height();
        // Looks at the bar above the picture; at 900 by 300 the picture starts at the top and
        // there is none.
        if (r.top() > 0) {
            EXPECT_LT(brightest(shot.copy(0, 0, size.width(), r.top())), 8);
        }
    }
}

}  // namespace
