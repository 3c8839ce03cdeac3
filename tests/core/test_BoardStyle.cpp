/*
 * Checks the table of board looks, the copying of a look into the options, and the file that keeps
 * the chosen look. The options hold the colours and the file holds only which look was chosen, so
 * the two are tested apart.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "core/BoardStyle.h"
#include "core/OptionsModel.h"
#include "support/TestServices.h"

namespace {

using Id = BoardStyle::Id;

TEST(BoardStyle, FiveLooksWithTheirNamesStandardFirstHoldingTheOptionsDefaults) {
    const auto& all = BoardStyles::all();
    QStringList names;
    std::set<std::string> keys;
    for (const BoardStyle& s : all) {
        names << s.displayName();
        keys.insert(s.key);
        // Addresses are compared, not contents: both lookups must return the entry in the table
        // itself and not a copy.
        EXPECT_EQ(&BoardStyles::of(s.id), &s);
        EXPECT_EQ(&BoardStyles::forKey(QLatin1String(s.key)), &s);
    }
    EXPECT_EQ(names, QStringList({"標準", "LED 橙", "LED 赤", "LED 白", "液晶"}));
    // The set drops duplicates, so equal sizes mean no two looks share a key.
    EXPECT_EQ(keys.size(), all.size());
    // 標準 is what a new board's options hold.
    FakeClock clock;
    OptionsModel fresh(clock);
    const BoardStyle& standard = all[0];
    EXPECT_EQ(standard.digitBack, fresh.get(opt::digitBackColour));
    EXPECT_EQ(standard.digitUnlit, fresh.get(opt::digitUnlitColour));
    EXPECT_EQ(standard.digitLit, fresh.get(opt::digitLitColour));
    EXPECT_EQ(standard.stripBack, fresh.get(opt::stripBackColour));
    EXPECT_EQ(standard.stripFore, fresh.get(opt::stripDotColour));
    // The amber LEDs: #FF9000 lit, #2A1400 unlit, on black.
    const BoardStyle& amber = BoardStyles::of(Id::LedAmber);
    // Colours are stored with red in the lowest byte, so #FF9000 is written 0x0090FF.
    EXPECT_EQ(amber.digitLit, 0x0090FFu);
    EXPECT_EQ(amber.digitUnlit, 0x00142Au);
    EXPECT_EQ(amber.digitBack, 0u);
    EXPECT_EQ(amber.unlitDot, 0x00142Au);
    // rgb() swaps the outer bytes: 0x12 was the highest byte and ends up the lowest, while 0x34
    // stays in the middle.
    EXPECT_EQ(BoardStyles::rgb(0x123456), 0x563412u);
}

TEST(BoardStyle, WritingALookSetsTheColourOptionsAndSignalsEach) {
    FakeClock clock;
    OptionsModel options(clock);
    std::set<int> changed;
    // Connected before writeColours() so no signal is missed. A set records which fields were
    // signalled, not how often.
    QObject::connect(&options, &OptionsModel::changed, [&](int field) { changed.insert(field); });
    const BoardStyle& red = BoardStyles::of(Id::LedRed);
    red.writeColours(options);
    EXPECT_EQ(options.get(opt::digitLitColour), red.digitLit);
    EXPECT_EQ(options.get(opt::stripDotColour), red.stripFore);
    EXPECT_EQ(options.get(opt::labelColourOn1), red.labelColours[1]);
    for (const opt::ColourKey* k :
         {&opt::labelColourOff, &opt::labelColourOn1, &opt::labelColourOn2, &opt::digitBackColour, &opt::digitUnlitColour,
          &opt::digitLitColour, &opt::stripBackColour, &opt::stripDotColour})
        EXPECT_TRUE(changed.count(k->field)) << k->control;
}

TEST(BoardStyle, TheChosenLookIsKeptInItsFileAndAnythingElseReadsAsStandard) {
    QTemporaryDir dir;
    // The folder sub does not exist yet, so the first save has to create it.
    const QString path = dir.filePath("sub/386.look.ini");
    EXPECT_EQ(BoardStyles::load(path), Id::Standard);
    for (const BoardStyle& s : BoardStyles::all()) {
        ASSERT_TRUE(BoardStyles::save(path, s.id));
        EXPECT_EQ(BoardStyles::load(path), s.id);
    }
    // An unknown look, bytes that are no settings file and a file without content are all read as
    // the standard look rather than as an error.
    for (const QByteArray& text :
         {QByteArray("[board]\nlook=neon\n"), QByteArray("\xff\xfe garbage"), QByteArray()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_EQ(BoardStyles::load(path), Id::Standard) << text.constData();
    }
    // Without a path there is nothing to read, and saving reports failure through its result.
    EXPECT_EQ(BoardStyles::load(QString()), Id::Standard);
    EXPECT_FALSE(BoardStyles::save(QString(), Id::Lcd));
    // A folder in the file's place cannot be written.
    EXPECT_FALSE(BoardStyles::save(dir.path(), Id::Lcd));
}

}  // namespace
