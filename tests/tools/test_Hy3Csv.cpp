/*
 * Checks the way between fare records and CSV text in both directions, first by calling the
 * converter directly and then by running the tool on real files. Most tests build records or CSV
 * text in memory, convert them and compare the result, or look for the line and column in the
 * message. Imports have to start with the header that headerLine() builds. The last test also
 * checks exit statuses, the streams and that a refused import leaves files as they were.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Hy3Csv.h"
#include "ToolRun.h"
#include "core/RouteMessages.h"
#include "platform/Cp932.h"
#include "support/RouteFixtures.h"

namespace {

// Makes 152 columns: the name, the ticket number and 150 fares. A full row therefore holds 151
// commas.
QString headerLine() {
    QStringList h{"StopName", "TicketNo"};
    for (int i = 1; i <= 150; ++i) h << QString("Data%1").arg(i);
    return h.join(',');
}

TEST(Hy3Csv, ExportQuotesNamesAndWritesEveryField) {
    std::vector<StopRecord> r = makeRoute(2);
    // Has a comma and quotes, so the field must be put in quotes and each quote inside it doubled.
    r[0].stopName = QStringLiteral("駅前,\"北\"口");
    r[1].stopName = QString();
    const QStringList lines = QString::fromUtf8(Hy3Csv::exportCsv(r)).split('\n');
    ASSERT_EQ(lines.size(), 4);  // header, two records, empty after the last line break
    EXPECT_EQ(lines[0], headerLine());
    EXPECT_TRUE(lines[1].startsWith("\"駅前,\"\"北\"\"口\",1,11,12,"));
    // The null name becomes an empty field without quotes, and the row keeps its full number of
    // columns.
    EXPECT_EQ(lines[2].count(','), 151);
    EXPECT_TRUE(lines[2].startsWith(",2,21,"));
}

TEST(Hy3Csv, RoundTripThroughBothDirectionsIsExact) {
    // 2 and 301 lie just inside 1 and 302, the lengths for which the tests below expect a warning
    // or a refusal.
    for (int count : {2, 301}) {
        std::vector<StopRecord> r = makeRoute(count);
        // QString compares null and empty as equal, so the name matches whichever of the two comes
        // back.
        r[0].stopName = QString();
        r[1].stopName = QStringLiteral("ＪＲ東口（２番のりば）～\n改札前");
        // The smallest value a 16-bit field holds, in the last column. The refusal test goes one
        // lower, to -32769.
        r[1].values[149] = -32768;
        // U+FF71 and U+FF72 take one byte each in code page 932, so this name of 60,004 characters
        // stays under the limit of 65,534 bytes. In UTF-8 the same name is 180,004 bytes long.
        if (count > 2) {
            // A quoted name far longer than the reader's blocks, with a line
            // break and a comma inside, in UTF-8 and in code page 932.
            r[2].stopName = QString(30000, QChar(0xFF71)) + QStringLiteral(",\r\n\"") +
                            QString(30000, QChar(0xFF72));
        }
        const QByteArray utf8 = Hy3Csv::exportCsv(r);
        // The importer is not told the encoding; it has to find it out from the bytes.
        for (const QByteArray& bytes : {utf8, Cp932::encode(QString::fromUtf8(utf8))}) {
            const Hy3Csv::ImportResult back = Hy3Csv::importCsv(bytes);
            EXPECT_TRUE(back.error.isEmpty()) << back.error.toStdString();
            EXPECT_EQ(back.records, r);
        }
    }
}

TEST(Hy3Csv, ImportAcceptsBomCp932AndShortRows) {
    // Rows may stop early. The first gives only Data1 and the second no fare at all; the fields
    // left out count as 0.
    const QString text = headerLine() + "\r\n市役所前,3,150\r\n終点,4\r\n";
    for (const QByteArray& bytes :
         {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), Cp932::encode(text), text.toUtf8()}) {
        const Hy3Csv::ImportResult r = Hy3Csv::importCsv(bytes);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.records.size(), 2u);
        EXPECT_EQ(r.records[0].stopName, "市役所前");
        EXPECT_EQ(r.records[0].data(1), 150);
        EXPECT_EQ(r.records[0].data(2), 0);
        EXPECT_EQ(r.records[1].ticketNumber, 4);
        EXPECT_TRUE(r.warnings.isEmpty());
    }
}

TEST(Hy3Csv, ImportRefusesWithLineAndColumn) {
    const QString h = headerLine() + "\n";
    struct Case {
        QString csv;
        const char* expect;
    } cases[] = {
        {h + "a,1\nb,1,32768\n", "line 3, column 3"},
        {h + "a,1,,,-32769\n", "line 2, column 5"},
        {h + "a,x\n", "line 2, column 2"},
        {h + "a,1.5\n", "line 2, column 2"},
        {h + QString::fromUtf8("a,1\n€uro,2\n"),
         "line 3, column 1: the stop name cannot be written in code page 932: \"€\" (U+20ac) at "
         "character 1"},
        {h + "a,1\n" + QString(32768, QChar(0x3042)) + ",2\n",
         "line 3, column 1: the stop name is 65536 bytes long"},
        {h + "a,1\r" + QString(65000, 'x') + ",2\r\"x\"\"\ry\", 1\rz,q", "line 6, column 2"},
        {h + "\"open,1\n", "line 2"},
        {h + QString(17 * 1024 * 1024, 'x'), "line 2: a row longer than 16777216 characters"},
        {h + "\"" + QString(17 * 1024 * 1024, '\n'),
         "line 2: a row longer than 16777216 characters"},
        {h + "a" + QString(5000, ','), "line 2: more than 4096 fields"},
        {"Name,TicketNo\n", "line 1"},
        {"", "line 1"},
    };
    for (const Case& c : cases) {
        const Hy3Csv::ImportResult r = Hy3Csv::importCsv(c.csv.toUtf8());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.expect)))
            << c.expect << ": " << r.error.toStdString();
        // An error comes without records, so a caller cannot take half a route for a whole one.
        EXPECT_TRUE(r.records.empty());
    }
}

TEST(Hy3Csv, ImportWarnsAboutRoutesThatCannotBeSet) {
    QString csv = headerLine() + "\nonly,1\n";
    EXPECT_EQ(Hy3Csv::importCsv(csv.toUtf8()).warnings.size(), 1);
    csv = headerLine() + "\n";
    // 302 stops are still imported, with one warning. 32,768 rows, one more than the limit in the
    // message, are an error.
    for (int i = 0; i < 302; ++i) csv += "s,1\n";
    const Hy3Csv::ImportResult r = Hy3Csv::importCsv(csv.toUtf8());
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.warnings.size(), 1);
    csv = headerLine() + "\n";
    for (int i = 0; i < 32768; ++i) csv += "s\n";
    EXPECT_TRUE(Hy3Csv::importCsv(csv.toUtf8()).error.contains("more than 32767"));
}

TEST(Hy3Csv, CheckSaysWhatRouteSettingWouldSay) {
    QTemporaryDir dir;
    const QByteArray full = FareFile::encode(makeRoute(3));
    // Taking 5 bytes off the end leaves two whole records and a third cut short, so the report
    // names the third.
    struct Case {
        QByteArray bytes;
        bool settable;
        QString report;
    } cases[] = {
        {full, true, "3 stops"},
        {FareFile::encode({}), false, RouteMessages::zeroRecords()},
        {FareFile::encode(makeRoute(1)), false, RouteMessages::sectionTooLarge()},
        {full.left(full.size() - 5), false, "3 件目"},
        {QByteArray(), false, "データの数がありません"},
        {FareFile::encode(makeRoute(302)), false, "302 件のレコード"},
    };
    for (const Case& c : cases) {
        writeBytes(dir.filePath("c.hy3"), c.bytes);
        const Hy3Csv::CheckResult r = Hy3Csv::check(dir.filePath("c.hy3"));
        EXPECT_EQ(r.settable, c.settable) << r.report.toStdString();
        EXPECT_TRUE(r.report.contains(c.report)) << r.report.toStdString();
    }
    EXPECT_EQ(Hy3Csv::check(dir.filePath("none.hy3")).report, RouteMessages::noData());

    std::vector<StopRecord> longest = makeRoute(2);
    longest[0].stopName = QString(32767, QChar(0x3042));  // 65534 bytes, the most a name holds
    writeBytes(dir.filePath("c.hy3"), FareFile::encode(longest));
    const QString report = Hy3Csv::check(dir.filePath("c.hy3")).report;
    // The report shows the first 40 characters of such a name and then its length, so one stop
    // cannot flood it.
    EXPECT_LT(report.size(), 160) << report.toStdString();
    EXPECT_TRUE(report.contains(QString(40, QChar(0x3042)) + "… (32767 characters)"));
}

TEST(Hy3Tool, ExitStatusAndNoPartialOutput) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.csv"), bad = dir.filePath("bad.csv"),
                  out = dir.filePath("out.hy3");
    writeBytes(good, (headerLine() + "\nA,1,150\nB,2,150,150\n").toUtf8());
    writeBytes(bad, (headerLine() + "\nA,1,99999\n").toUtf8());

    EXPECT_EQ(hy3tool({"import", good, out}).status, 0);
    EXPECT_EQ(hy3tool({"check", out}).status, 0);
    // Without an output path the CSV goes to standard output.
    const ToolRun exported = hy3tool({"export", out});
    EXPECT_EQ(exported.status, 0);
    EXPECT_TRUE(exported.out.startsWith("StopName,TicketNo,Data1,"));

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const ToolRun refused = hy3tool({"import", bad, out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("line 2, column 3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);  // the old file is untouched
    // Looks before the import as well, so that the check after it proves something about the
    // import.
    EXPECT_FALSE(QFile::exists(dir.filePath("new.hy3")));
    EXPECT_EQ(hy3tool({"import", bad, dir.filePath("new.hy3")}).status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("new.hy3")));

    // A single stop can be exported but not set as a route, hence status 0 together with a
    // warning.
    writeBytes(dir.filePath("one.hy3"), FareFile::encode(makeRoute(1)));
    const ToolRun one = hy3tool({"export", dir.filePath("one.hy3")});
    EXPECT_EQ(one.status, 0);
    EXPECT_TRUE(one.err.contains("route setting needs at least 2 stops"));

    // The second argument puts -3 in place of the true record count. The export must fail before
    // it prints anything.
    writeBytes(dir.filePath("negative.hy3"), FareFile::encode(makeRoute(2), -3));
    const ToolRun negative = hy3tool({"export", dir.filePath("negative.hy3")});
    EXPECT_EQ(negative.status, 1);
    EXPECT_TRUE(negative.out.isEmpty());
    EXPECT_TRUE(negative.err.contains("the record count is -3")) << negative.err.toStdString();
    EXPECT_TRUE(negative.err.contains("route setting refuses it"));

    // The length is given because the zero byte would otherwise end the string after its first
    // character.
    writeBytes(dir.filePath("garbage.hy3"), QByteArray("\x10\x00garbage", 9));
    EXPECT_EQ(hy3tool({"export", dir.filePath("garbage.hy3")}).status, 1);
    EXPECT_EQ(hy3tool({"check", dir.filePath("garbage.hy3")}).status, 1);
    EXPECT_EQ(hy3tool({"export", dir.filePath("missing.hy3")}).status, 1);

    // A name with bytes that are not CP932 is exported with a warning naming
    // the file and the record.
    QByteArray broken = FareFile::encode(makeRoute(3));
    const int nameAt = broken.indexOf(Cp932::encode("停留所2"));
    // indexOf() gives -1 when the name is not found, and writing at such a place would damage
    // something else, so the test stops here.
    ASSERT_GT(nameAt, 0);
    broken[nameAt + 1] = '\xff';  // a lead byte without its trail
    writeBytes(dir.filePath("broken.hy3"), broken);
    const ToolRun warned = hy3tool({"export", dir.filePath("broken.hy3")});
    EXPECT_EQ(warned.status, 0);
    const QString err = QString::fromLocal8Bit(warned.err);
    EXPECT_TRUE(err.contains("broken.hy3, record 2")) << err.toStdString();
    // One damaged name gives one warning, and the other two records give none.
    EXPECT_EQ(err.count("warning:"), 1) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(warned.out).contains(QChar::ReplacementCharacter));
    EXPECT_NE(hy3tool({"frobnicate"}).status, 0);
}

}  // namespace
