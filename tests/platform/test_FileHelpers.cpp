/*
 * Checks the path helpers and the number parsing that work on loosely written input. Paths may mix
 * slashes with backslashes and differ in case from the names on disk, and resolve turns them into
 * the real spelling. Texts are read as numbers either strictly, where the whole text must be a
 * number, or leniently from the start.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FileHelpers.h"
#include "platform/ScalarValue.h"

namespace {

// Creates an empty file; the destructor closes it. A failed ASSERT leaves just this function, and
// the calling test runs on.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileHelpers, SeparatorAppendedUnlessEmptyOrPresent) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"a", "a/"},
                                                         {"a/", "a/"},
                                                         {"C:\\fare\\", "C:\\fare\\"},
                                                         {"C:\\fare", "C:\\fare/"}};
    for (auto [in, out] : cases) EXPECT_EQ(FileHelpers::withSeparator(in), out) << in;
    // An empty folder adds no separator, since "/12.hy3" would point to the root instead of the
    // current folder.
    EXPECT_EQ(FileHelpers::join("", "12.hy3"), "12.hy3");
    EXPECT_EQ(FileHelpers::join("/data", "12.hy3"), "/data/12.hy3");
}

TEST(FileHelpers, ExistsOnlyForRegularFilesFoundIgnoringCase) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Fare/Sub");
    touch(dir.filePath("Fare/Sub/Chime.WAV"));
    EXPECT_TRUE(FileHelpers::exists(dir.filePath("Fare/Sub/Chime.WAV")));
    EXPECT_TRUE(FileHelpers::exists(dir.filePath("fare/sub/chime.wav")));
    EXPECT_TRUE(FileHelpers::exists(dir.path() + "\\FARE\\sub\\chime.wav"));
    EXPECT_EQ(FileHelpers::resolve(dir.filePath("fare/SUB/chime.wav")),
              dir.filePath("Fare/Sub/Chime.WAV"));
    EXPECT_FALSE(FileHelpers::exists(dir.filePath("Fare")));  // a folder
    EXPECT_FALSE(FileHelpers::exists(dir.filePath("Fare/none.wav")));
    EXPECT_FALSE(FileHelpers::exists(""));
}

TEST(Numeric, TextsThatReadAsNumbers) {
    // An empty optional means "not a number", which keeps "" apart from a real 0. Outer spaces are
    // allowed, full-width digits are not.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"12", 12}, {" 12 ", 12}, {"-1", -1},  {"+3.5", 3.5}, {".5", 0.5}, {"1e3", 1000}, {"", {}},
        {" ", {}},  {"abc", {}},  {"12a", {}}, {"1.2.3", {}}, {"-", {}},   {"１２", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(Numeric::parse(text), value) << text;
    // Unlike parse, val takes the number at the start and ignores the rest, and gives 0 where
    // there is none.
    EXPECT_EQ(Numeric::val("12ab"), 12);
    EXPECT_EQ(Numeric::val(""), 0);
    EXPECT_EQ(Numeric::val(" 007"), 7);
    EXPECT_EQ(Numeric::format(12), "12");
    EXPECT_EQ(Numeric::format(-3), "-3");
    EXPECT_EQ(Numeric::format(1.5), "1.5");
    EXPECT_EQ(ScalarValue(QStringLiteral("00012")).toText(), "00012");
    EXPECT_EQ(ScalarValue(7).toText(), "7");
}

}  // namespace
