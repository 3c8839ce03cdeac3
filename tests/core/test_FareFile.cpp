/*
 * Checks how FareFile names, encodes and reads back the stop records of a route. The encoder turns
 * records into bytes, and a Reader opened on a path gives the count and then the records. Several
 * tests write such bytes into a temporary folder and read them again, some of them cut short or
 * with a false count. Input that can't be read has to surface as a Failure whose number and
 * message are checked.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/Failure.h"
#include "support/RouteFixtures.h"

namespace {

struct FareFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

TEST(FareFilePath, StemIsThePlainNumberOfTheRoute) {
    const std::pair<const char*, const char*> cases[] = {{"00012", "12"},  {"12", "12"},
                                                         {"00120", "120"}, {"00000", "0"},
                                                         {"", "0"},        {"99999", "99999"}};
    for (auto [route, stem] : cases) EXPECT_EQ(FareFile::routeStem(route), stem) << route;
    EXPECT_EQ(FareFile::path("fare", "00012"), "fare/12.hy3");
    // A folder that already ends in a backslash gets no second separator, and an empty folder
    // gives the bare file name.
    EXPECT_EQ(FareFile::path("fare\\", "00012"), "fare\\12.hy3");
    EXPECT_EQ(FareFile::path("", "7"), "7.hy3");
}

TEST_F(FareFileTest, RecordLayout) {
    std::vector<StopRecord> r(2);
    r[0].stopName = QStringLiteral("市役所前");  // four full-width characters: L = 8
    r[0].ticketNumber = -2;
    r[0].values[0] = 0x1234;
    r[1].stopName = QString();  // L = 0
    const QByteArray bytes = FareFile::encode(r);
    // Two bytes of count come first, then each record takes 304 bytes plus its name's length: 304
    // + 8 = 312 and 304 + 0 = 304.
    ASSERT_EQ(bytes.size(), 2 + 312 + 304);
    EXPECT_EQ(bytes.left(4), QByteArray("\x02\x00\x08\x00", 4));
    // Offset 12 is 2 (count) + 2 (name length) + 8 (name). The numbers are 16-bit, low byte first,
    // so -2 is fe ff and 0x1234 is 34 12.
    EXPECT_EQ(bytes.mid(12, 4), QByteArray("\xfe\xff\x34\x12", 4));
    EXPECT_EQ(bytes.mid(314, 2), QByteArray("\x00\x00", 2));
}

TEST_F(FareFileTest, ReadsBackWhatWasWrittenIgnoringTrailingBytes) {
    for (int count : {2, 301}) {
        std::vector<StopRecord> route = makeRoute(count);
        route[0].stopName = QString();
        route[1].stopName = QStringLiteral("ＪＲ駅前（北口）～");
        writeBytes(file("r.hy3"), FareFile::encode(route) + QByteArray("trailing garbage"));
        FareFile::Reader reader(file("r.hy3"));
        EXPECT_EQ(reader.count(), count);
        EXPECT_EQ(reader.readRecords(), route);
    }
}

TEST_F(FareFileTest, MissingFileOrFolderIsNotFound) {
    QDir(dir.path()).mkdir("folder.hy3");
    for (const QString& path : {file("none.hy3"), file("folder.hy3")}) {
        try {
            FareFile::Reader reader(path);
            FAIL() << path.toStdString();
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), Failure::FileNotFound);
        }
    }
}

TEST_F(FareFileTest, FindsTheFileIgnoringCase) {
    writeBytes(file("12.HY3"), FareFile::encode(makeRoute(3)));
    FareFile::Reader reader(file("12.hy3"));
    EXPECT_EQ(reader.count(), 3);
}

TEST_F(FareFileTest, TruncatedOrEmptyFilesFailClearly) {
    const QByteArray full = FareFile::encode(makeRoute(3));
    // The message names the record that could not be read, counted from 1. Cutting at 2 + 304 + 14
    // bytes leaves the first record whole as long as its name takes at most 14 bytes, so the
    // second one fails.
    struct Case {
        QByteArray bytes;
        const char* expectInMessage;
    } cases[] = {
        {QByteArray(), "データの数がありません"},
        {QByteArray("\x05", 1), "データの数がありません"},
        {full.left(full.size() - 1), "3 件目"},
        {full.left(2 + 1), "1 件目"},
        {full.left(2 + 304 + 14), "2 件目"},
        {FareFile::encode(makeRoute(1), 32767), "2 件目"},  // count far beyond the file
    };
    for (const Case& c : cases) {
        writeBytes(file("t.hy3"), c.bytes);
        try {
            FareFile::Reader reader(file("t.hy3"));
            reader.readRecords();
            FAIL() << c.expectInMessage;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), Failure::InputPastEndOfFile);
            EXPECT_TRUE(f.description().contains("t.hy3")) << f.description().toStdString();
            EXPECT_TRUE(f.description().contains(QString::fromUtf8(c.expectInMessage)))
                << f.description().toStdString();
        }
    }
}

TEST_F(FareFileTest, NegativeCountReadsNothing) {
    // The second argument of encode replaces the true count, so the file holds two records but
    // announces -5. The reader reports that number as it stands and must not use it as a size.
    writeBytes(file("n.hy3"), FareFile::encode(makeRoute(2), -5));
    FareFile::Reader reader(file("n.hy3"));
    EXPECT_EQ(reader.count(), -5);
    EXPECT_TRUE(reader.readRecords().empty());
}

}  // namespace
