/*
 * Exercises ticket plug-ins from the file on disk to the pixels on a ticket. Files from the demo
 * folder or written to a temporary one go through a TicketPluginLibrary, which reports their
 * abilities, fills widgets and draws tickets onto images. The parts beneath it, the text of an
 * item, the digits and bars of a barcode and the shaping of text, are also called directly with
 * values made here. Drawing is judged by counting dark pixels in chosen areas or by comparing
 * whole images, so the surfaces are filled with white first. The widgets and fonts need the
 * QApplication that the test program's main creates.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "platform/seiriken/TicketBarcode.h"
#include "platform/seiriken/TicketPluginLibrary.h"
#include "platform/seiriken/TicketRenderer.h"

using namespace seiriken;

namespace {

// Ends in a slash, so file names are simply appended.
const QString kDemo = QStringLiteral(MILNEA_SOURCE_DIR "/data/demo/");

// A small plug-in that the library accepts. Other tests damage or alter this text, so a change to
// its keys or to the spelling of its width reaches them too.
QByteArray minimalPlugin() {
    return R"({"format":"milnea-seiriken","version":1,"preview":{"width":100,"height":50},
               "prints":{"date":true},"items":[{"type":"ticketNumber","x":0,"y":0,"w":100,"h":50}]})";
}

// Truncating lets a test rewrite the same name without leaving a tail of longer old contents. The
// file is closed, and so flushed, when f goes out of scope, before the caller can use the path.
// The check is an EXPECT because ASSERT can't be used in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

// A value that paints: anything not the paper's white.
int inkPixels(const QImage& image, QRect area) {
    // Only pixels darker than middle grey count, so the faint rim of antialiased letters and pale
    // colours don't. The area must lie inside the image, and its bottom and right are inclusive,
    // as QRect defines them.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

// Date, time and route 12 are fixed, so two tickets made here differ only in what the caller
// passes. Tests that need another route, date or company change the returned record.
SeirikenValues stop(const QString& name, int ticket, int row) {
    SeirikenValues v;
    v.stopName = name;
    v.date = QStringLiteral("12-20-2026");
    v.time = QStringLiteral("09:05:30");
    v.routeNo = 12;
    v.ticketNo = static_cast<int16_t>(ticket);
    v.row = static_cast<int16_t>(row);
    return v;
}

}  // namespace

TEST(TicketPlugin, DemoPluginsReportWhatTheyPrint) {
    TicketPluginLibrary lib;
    TicketPluginInfo plain, barcode;
    // 2 is what readInfo returns for an accepted plug-in and 0 for a refused one. A failed read
    // ends the test here, as the checks below would only look at default values.
    ASSERT_EQ(lib.readInfo(kDemo + "seiriken_plain.4SP", plain), 2);
    ASSERT_EQ(lib.readInfo(kDemo + "seiriken_barcode.4SP", barcode), 2);

    EXPECT_EQ(plain.previewWidth, 220);
    EXPECT_EQ(plain.previewHeight, 93);
    EXPECT_EQ(plain.printsDate, 1);
    EXPECT_EQ(plain.printsTime, 0);
    EXPECT_EQ(plain.printsRouteNumber, 1);
    EXPECT_EQ(plain.printsStopName, 1);
    EXPECT_EQ(plain.printsBarcodes, 0);
    EXPECT_EQ(plain.barcodeCount, 0);
    EXPECT_EQ(plain.companyCount, 0);

    EXPECT_EQ(barcode.printsTime, 1);
    EXPECT_EQ(barcode.printsBarcodes, 1);
    EXPECT_EQ(barcode.barcodeCount, 2);
    EXPECT_EQ(barcode.barcodeScheme, 2);
    EXPECT_EQ(barcode.routeMax, 999);
    EXPECT_EQ(barcode.stopMin, 1);
    EXPECT_EQ(barcode.stopMax, 99);
    EXPECT_EQ(barcode.companyCount, 2);

    // The list and the notes are filled straight into widgets, so they are read back from there.
    QComboBox companies;
    lib.addCompanies(kDemo + "seiriken_barcode.4SP", companies);
    ASSERT_EQ(companies.count(), 2);
    EXPECT_EQ(companies.itemText(1), QStringLiteral("ミルネア観光バス"));
    QPlainTextEdit notes;
    lib.fillNotes(kDemo + "seiriken_plain.4SP", notes);
    EXPECT_TRUE(notes.toPlainText().contains(QStringLiteral("バーコードは印字しません")));
}

// Every one of these is "not a plug-in": no crash, result 0, the record untouched.
TEST(TicketPlugin, MalformedFilesAreNotPlugins) {
    // Each damaged file below starts from this accepted object and changes one thing, so a refusal
    // can be put down to that change.
    QJsonObject good = QJsonDocument::fromJson(minimalPlugin()).object();
    // Sets one top-level key to the given value, or removes it when the value is Undefined.
    const auto with = [&](const char* key, const QJsonValue& v) {
        QJsonObject o = good;
        if (v.isUndefined())
            o.remove(QLatin1String(key));
        else
            o.insert(QLatin1String(key), v);
        return QJsonDocument(o).toJson();
    };
    // Replaces the whole item list with the one item given. The item has to be well-formed JSON
    // itself: otherwise parsing yields an empty list, and the case would test something other than
    // its name says.
    const auto item = [&](const char* json) {
        QJsonObject o = good;
        o.insert("items", QJsonDocument::fromJson(QByteArray("[") + json + "]").array());
        return QJsonDocument(o).toJson();
    };
    // Two entries need care. The binary one states its length of 8 because it contains zero bytes,
    // at which a plain string would end. The oversized one is valid JSON followed by spaces, so
    // nothing but its size can cause the refusal.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", ""},
        {"broken JSON", minimalPlugin().left(60)},
        {"a list, not an object", "[1,2,3]"},
        {"binary junk", QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8)},
        {"other format", with("format", "something-else")},
        {"newer version", with("version", 2)},
        {"no preview", with("preview", QJsonValue::Undefined)},
        {"huge preview", with("preview", QJsonObject{{"width", 100000}, {"height", 50}})},
        {"negative preview", with("preview", QJsonObject{{"width", -5}, {"height", 50}})},
        {"preview width as text", with("preview", QJsonObject{{"width", "220"}, {"height", 50}})},
        {"fractional preview", with("preview", QJsonObject{{"width", 100.5}, {"height", 50}})},
        {"no capabilities", with("prints", QJsonValue::Undefined)},
        {"capability not a truth value", with("prints", QJsonObject{{"date", 1}})},
        {"no items", with("items", QJsonValue::Undefined)},
        {"items not a list", with("items", "text")},
        {"company not a name", with("companies", QJsonArray{"A", 3})},
        {"unknown item type", item(R"({"type":"script","x":0,"y":0,"w":1,"h":1})")},
        {"item without type", item(R"({"x":0,"y":0,"w":1,"h":1})")},
        {"item not an object", item(R"("text")")},
        {"text without its text", item(R"({"type":"text","x":0,"y":0,"w":1,"h":1})")},
        {"huge font", item(R"({"type":"stopName","x":0,"y":0,"w":1,"h":1,"size":90000})")},
        {"far-off position", item(R"({"type":"stopName","x":1e9,"y":0,"w":1,"h":1})")},
        {"bad colour", item(R"({"type":"stopName","x":0,"y":0,"w":1,"h":1,"colour":"red"})")},
        {"barcode without settings",
         item(R"({"type":"barcode","symbology":"itf","x":0,"y":0,"w":50,"h":20})")},
        {"unknown symbology",
         item(R"({"type":"barcode","symbology":"qr","x":0,"y":0,"w":50,"h":20})")},
        {"file too large", minimalPlugin() + QByteArray(kMaxFileBytes, ' ')},
    };
    QTemporaryDir dir;
    TicketPluginLibrary lib;
    int i = 0;
    for (const auto& c : cases) {
        // A new name for each case, bad0.4SP, bad1.4SP and so on, keeps the library from answering
        // out of what it remembers of an earlier file.
        const QString path = writeFile(dir, QStringLiteral("bad%1.4SP").arg(i++), c.bytes);
        TicketPluginInfo info;
        // A marker that must survive: if a refused file had been partly copied into the record,
        // the 77 would be gone.
        info.previewWidth = 77;
        EXPECT_EQ(lib.readInfo(path, info), 0) << c.what;
        EXPECT_EQ(info.previewWidth, 77) << c.what;
        QImage surface(100, 50, QImage::Format_RGB32);
        surface.fill(Qt::white);
        // Drawing with a refused file must leave the surface as white as it was.
        lib.draw(path, surface, stop(QStringLiteral("駅前"), 1, 1));
        EXPECT_EQ(inkPixels(surface, surface.rect()), 0) << c.what;
    }
    TicketPluginInfo info;
    // Paths that name no readable file get the same 0 as files with bad contents.
    EXPECT_EQ(lib.readInfo(QString(), info), 0);
    EXPECT_EQ(lib.readInfo(dir.filePath("missing.4SP"), info), 0);
    EXPECT_EQ(lib.readInfo(dir.path(), info), 0) << "a folder";
    // The minimal one itself is fine, so the cases above fail for their own fault.
    EXPECT_EQ(lib.readInfo(writeFile(dir, "good.4SP", minimalPlugin()), info), 2);
}

TEST(TicketPlugin, FileIsReadOnceUntilItChanges) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "p.4SP", minimalPlugin());
    TicketPluginLibrary lib;
    TicketPluginInfo info;
    QImage surface(100, 50, QImage::Format_RGB32);
    // Ten calls on one path, mixing both entry points, must cost a single read; information and
    // drawing share the cache.
    for (int i = 0; i < 5; ++i) {
        lib.readInfo(path, info);
        lib.draw(path, surface, stop("A", 1, 1));
    }
    EXPECT_EQ(lib.cache().reads(), 1);

    // Same size, new time: read again, and the new contents count.
    QByteArray wider = minimalPlugin();
    // 100 and 120 have the same number of digits, so the file's size can't give the change away.
    wider.replace("\"width\":100", "\"width\":120");
    writeFile(dir, "p.4SP", wider);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Both writes may fall within one step of the file system's clock. Moving the time ten seconds
    // ahead makes the change visible on every run.
    f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_EQ(lib.readInfo(path, info), 2);
    EXPECT_EQ(info.previewWidth, 120);
    EXPECT_EQ(lib.cache().reads(), 2);

    // Broken now: refused, and refused again without another read.
    writeFile(dir, "p.4SP", "{ broken");
    EXPECT_EQ(lib.readInfo(path, info), 0);
    EXPECT_EQ(lib.readInfo(path, info), 0);
    // The first refusal costs the third read; the second must come from memory, so failures are
    // remembered as well.
    EXPECT_EQ(lib.cache().reads(), 3);
}

TEST(TicketPlugin, ItemsPrintTheirValuesAsText) {
    // Built in memory with only its companies set; no file takes part in this test.
    TicketPlugin p;
    p.companies = QStringList{"ミルネア交通", "ミルネア観光バス", "三番目"};
    // Starts from a default item, lets the caller adjust it and returns the text it would print
    // for v.
    const auto text = [&](Field f, auto adjust, const SeirikenValues& v) {
        TextItem t;
        t.field = f;
        adjust(t);
        return itemText(p, t, v);
    };
    const auto none = [](TextItem&) {};
    SeirikenValues v = stop(QStringLiteral("県立病院（正面口）"), 3, 5);
    EXPECT_EQ(text(Field::TicketNumber, none, v), "3");
    // Ticket 3 is padded to 03 first and then turned into full-width digits, so the added zero is
    // full-width too.
    EXPECT_EQ(text(
                  Field::TicketNumber,
                  [](TextItem& t) {
                      t.pad = 2;
                      t.fullWidth = true;
                  },
                  v),
              QStringLiteral("０３"));
    // The padding applies to the number alone: route 12 becomes 012, and the prefix goes in front
    // without counting towards the three digits.
    EXPECT_EQ(text(
                  Field::RouteNumber,
                  [](TextItem& t) {
                      t.pad = 3;
                      t.prefix = "系統 ";
                  },
                  v),
              QStringLiteral("系統 012"));
    EXPECT_EQ(text(Field::StopName, none, v), QStringLiteral("県立病院（正面口）"));

    // Dates come in as month-day-year with dashes or year/month/day with slashes. The Wareki rows
    // sit on both sides of the change of era: 2019/05/01 is in the first year of Reiwa, written 元
    // and not 1, and the day before is still Heisei 31. 2026 gives 2026 - 2018 = 8. Text that
    // isn't a date, or has a month 13, is printed as it came.
    const struct {
        DateStyle style;
        const char* given;
        const char* shown;
    } dates[] = {
        {DateStyle::AsGiven, "12-20-2026", "12-20-2026"},
        {DateStyle::Kanji, "12-20-2026", "2026年12月20日"},
        {DateStyle::Dots, "2009/03/07", "2009.03.07"},
        {DateStyle::Slashes, "03-07-2009", "2009/03/07"},
        {DateStyle::Wareki, "12-20-2026", "令和8年12月20日"},
        {DateStyle::Wareki, "2019/05/01", "令和元年5月1日"},
        {DateStyle::Wareki, "2019/04/30", "平成31年4月30日"},
        {DateStyle::Kanji, "not a date", "not a date"},
        {DateStyle::Kanji, "13-45-2026", "13-45-2026"},
    };
    for (const auto& d : dates) {
        v.date = QString::fromUtf8(d.given);
        EXPECT_EQ(text(
                      Field::Date, [&](TextItem& t) { t.dateStyle = d.style; }, v),
                  QString::fromUtf8(d.shown))
            << d.given;
    }
    v.time = "09:05:30";
    EXPECT_EQ(text(
                  Field::Time, [](TextItem& t) { t.timeStyle = TimeStyle::Minutes; }, v),
              "09:05");
    // The hour loses its leading zero in this style, while the minutes keep theirs.
    EXPECT_EQ(text(
                  Field::Time, [](TextItem& t) { t.timeStyle = TimeStyle::Kanji; }, v),
              QStringLiteral("9時05分"));

    // The numbers count from 0. With three companies, -1 and 9 both lie outside the list and fall
    // back to the first name.
    for (const auto& [company, name] :
         {std::pair{-1, "ミルネア交通"}, std::pair{1, "ミルネア観光バス"}, std::pair{2, "三番目"},
          std::pair{9, "ミルネア交通"}}) {
        v.company = static_cast<int16_t>(company);
        EXPECT_EQ(text(Field::Company, none, v), QString::fromUtf8(name)) << company;
    }
    // A route imported from a feed prints its operator, whatever company is chosen.
    v.operatorName = QStringLiteral("北浜交通");
    EXPECT_EQ(text(Field::Company, none, v), QStringLiteral("北浜交通"));
    v.operatorName.clear();

    // Fixed texts are printed exactly, whatever they look like.
    v.stopName = "%1 <b>&amp;</b> {ticket}";
    // The stop name holds a placeholder, markup, an entity and braces, so formatting or unescaping
    // anywhere on the way would change it.
    EXPECT_EQ(text(Field::StopName, none, v), v.stopName);
    EXPECT_EQ(text(
                  Field::Fixed, [&](TextItem& t) { t.text = v.stopName; }, v),
              v.stopName);
}

TEST(TicketPlugin, BarcodeDigitsFollowTheSchemeAndRanges) {
    BarcodeSettings serial{BarcodeScheme::Serial, 999, 1, 99, 0};
    BarcodeSettings route{BarcodeScheme::RouteAndTrip, 500, 1, 99, 1};
    const SeirikenValues v = stop("A", 3, 5);
    // Ticket 3 and row 5 show up as 003 and 005, followed by the barcode's number 1.
    EXPECT_EQ(barcodeDigits(serial, 1, v), "0030051");
    // This scheme opens with route 12 as 012 and ends with ticket 3 as 003 and the barcode's
    // number 2; the row doesn't appear.
    EXPECT_EQ(barcodeDigits(route, 2, v), "01210032");
    SeirikenValues far = v;
    // One past the upper limit of 99. An empty string means that there is no barcode to print.
    far.ticketNo = 100;
    EXPECT_EQ(barcodeDigits(serial, 1, far), "") << "ticket above the stop range";
    // Puts ticket 3 back, so that the route alone is out of range in the next two checks: 501 is
    // one past the limit of 500, and 0 is refused as well.
    far = v;
    far.routeNo = 501;
    EXPECT_EQ(barcodeDigits(route, 1, far), "") << "route above the route range";
    far.routeNo = 0;
    EXPECT_EQ(barcodeDigits(route, 1, far), "");

    for (Symbology s : {Symbology::Codabar, Symbology::Itf}) {
        const BarcodeBars symbol = barcodeBars(s, "01210032");
        // Eight digits need far more than ten bars: in ITF each pair takes five, which makes 20
        // before the start and stop patterns. Ending the test here also keeps the loop below from
        // passing on an empty list.
        ASSERT_GT(symbol.bars.size(), 10u);
        for (const QRectF& b : symbol.bars) {
            EXPECT_GE(b.left(), 0.0);
            // Positions are in modules, not pixels, and the small tolerance absorbs rounding in
            // the floating-point sums.
            EXPECT_LE(b.right(), symbol.modules + 1e-9);
            EXPECT_GE(b.width(), 1.0 - 1e-9) << "a bar is at least one module";
        }
    }
    EXPECT_TRUE(barcodeBars(Symbology::Itf, "").bars.empty());
}

// Also leaves the pictures of both demo tickets in the build folder to be looked at.
TEST(TicketPlugin, DemoTicketsDrawTheirNumberAndBarcodes) {
    TicketPluginLibrary lib;
    const struct {
        const char* file;
        QSize size;
    } demos[] = {{"seiriken_plain", {220, 93}}, {"seiriken_barcode", {220, 114}}};
    for (const auto& d : demos) {
        const QString path = kDemo + d.file + ".4SP";
        // Each surface is exactly the size of its ticket. The two tickets differ in number, 2
        // against 15, and in a short and a long stop name.
        QImage a(d.size, QImage::Format_RGB32), b(d.size, QImage::Format_RGB32);
        a.fill(Qt::white);
        b.fill(Qt::white);
        lib.draw(path, a, stop(QStringLiteral("中央通り"), 2, 2));
        lib.draw(path, b, stop(QStringLiteral("県立病院（正面口）"), 15, 5));
        a.save(QStringLiteral(MILNEA_BINARY_DIR "/%1.png").arg(d.file));
        b.save(QStringLiteral(MILNEA_BINARY_DIR "/%1_long.png").arg(d.file));
        // The big number sits in the left column; another stop changes it.
        const QRect number(8, 24, 60, 50);
        // Enough dark pixels for a large digit; a few stray ones wouldn't reach 100.
        EXPECT_GT(inkPixels(a, number), 100) << d.file;
        // Only the number's own area is compared, so the different stop names can't make this
        // pass.
        EXPECT_NE(a.copy(number), b.copy(number)) << d.file;
        // Nothing is drawn outside the ticket's own size.
        QImage big(300, 200, QImage::Format_RGB32);
        big.fill(Qt::white);
        // For a ticket 220 wide, the strip checked runs from column 221 to 299 over all 200 rows.
        lib.draw(path, big, stop("A", 1, 1));
        EXPECT_EQ(inkPixels(big, QRect(d.size.width() + 1, 0, 300 - d.size.width() - 1, 200)), 0);
    }

    // The barcode ticket's strip under the dashed line has bars; the plain one has none.
    QImage plain(220, 114, QImage::Format_RGB32), barcode(220, 114, QImage::Format_RGB32);
    // Both surfaces have the barcode ticket's height of 114. The plain ticket is only 93 high,
    // which leaves rows below it that must stay empty.
    plain.fill(Qt::white);
    barcode.fill(Qt::white);
    lib.draw(kDemo + "seiriken_plain.4SP", plain, stop("A", 3, 5));
    lib.draw(kDemo + "seiriken_barcode.4SP", barcode, stop("A", 3, 5));
    // Walks along row 92 and counts the changes between dark and light. A bar makes two, so more
    // than 20 means over ten bars, while a solid line or block would give hardly any.
    int edges = 0;
    for (int x = 8; x < 104; ++x)
        edges += (qGray(barcode.pixel(x, 92)) < 128) != (qGray(barcode.pixel(x + 1, 92)) < 128);
    EXPECT_GT(edges, 20);
    EXPECT_EQ(inkPixels(plain, QRect(0, 95, 220, 19)), 0);

    // A ticket number outside the plug-in's stop range leaves the barcodes off.
    QImage outside(220, 114, QImage::Format_RGB32);
    outside.fill(Qt::white);
    // 120 is above this plug-in's upper limit of 99, the stopMax checked in the first test. The
    // area looked at surrounds the row where the bars were counted above.
    lib.draw(kDemo + "seiriken_barcode.4SP", outside, stop("A", 120, 5));
    EXPECT_EQ(inkPixels(outside, QRect(8, 86, 96, 14)), 0);
}

// A library that has drawn other tickets draws each one as a fresh library does:
// the same ticket number on another route, another stop, date or company.
TEST(TicketPlugin, KeptTextsNeverShowAnotherTicket) {
    // Lives through the whole test, so whatever it keeps from one ticket is there when the next is
    // drawn.
    TicketPluginLibrary used;
    const QString path = kDemo + "seiriken_barcode.4SP";
    const auto ticket = [&](TicketPluginLibrary& lib, const SeirikenValues& v) {
        QImage image(220, 114, QImage::Format_RGB32);
        image.fill(Qt::white);
        lib.draw(path, image, v);
        return image;
    };
    // Each variant changes one value of the first ticket and leaves the rest alone. A kept text
    // looked up without regard to that value would then show the old one.
    SeirikenValues onRoute3 = stop(QStringLiteral("中央通り"), 2, 2);
    onRoute3.routeNo = 3;
    SeirikenValues otherDay = stop(QStringLiteral("中央通り"), 2, 2);
    otherDay.date = QStringLiteral("2027/01/04");
    SeirikenValues otherCompany = stop(QStringLiteral("中央通り"), 2, 2);
    otherCompany.company = 1;
    const SeirikenValues tickets[] = {stop(QStringLiteral("中央通り"), 2, 2),
                                      onRoute3,
                                      stop(QStringLiteral("県立病院（正面口）"), 2, 2),
                                      otherDay,
                                      otherCompany,
                                      stop(QStringLiteral("中央通り"), 12, 2)};
    QList<QImage> drawn;
    for (const SeirikenValues& v : tickets) {
        // A new library for every ticket has nothing kept, so its drawing is the reference.
        TicketPluginLibrary fresh;
        drawn << ticket(used, v);
        EXPECT_TRUE(drawn.back() == ticket(fresh, v)) << v.routeNo << " " << v.ticketNo;
    }
    // Each changed value must really show on the ticket. If it didn't, the comparison with the
    // fresh library would pass even with a stale text.
    for (qsizetype i = 1; i < drawn.size(); ++i) EXPECT_FALSE(drawn[i] == drawn[0]) << i;
    // The first ticket again, after five others have gone through the same library, must still
    // come out as it did at the start.
    EXPECT_TRUE(ticket(used, tickets[0]) == drawn[0]);
}

// A text shaped once must land on exactly the pixels QPainter::drawText gives it:
// placed in its box, squeezed sideways, or clipped to a box lower than the line.
TEST(TicketPlugin, ShapedTextDrawsAsDrawTextDoes) {
    // The size is in pixels, and a squeeze of 1 leaves the width alone. In the last row a box 198
    // wide is squeezed by 136/198 and moved by 80, so it covers columns 80 to 216. Fractional
    // edges and boxes lower than the text are there because rounding and clipping are where two
    // ways of drawing part first.
    const struct {
        const char* text;
        int size;
        bool bold;
        QRectF box;
        int flags;
        double squeeze;
        double left = 0;  // where the squeezed box starts
    } cases[] = {
        {"整理券", 13, true, {4, 4, 66, 17}, Qt::AlignCenter, 1},
        {"整理券", 12, true, {5, 5, 69, 16}, Qt::AlignCenter, 1},
        {"系統 12", 11, false, {80, 60, 50, 13}, Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"１２", 52, true, {4, 21, 66, 56}, Qt::AlignCenter, 1},
        {"県立病院（正面口）", 17, true, {76, 34, 140, 22}, Qt::AlignCenter, 1},
        {"系統 012", 11, false, {76.5, 57, 48, 12}, Qt::AlignLeft | Qt::AlignVCenter, 1},
        {"令和8年12月20日", 11, false, {116, 57, 100, 12}, Qt::AlignRight | Qt::AlignVCenter, 1},
        {"09:30 発行", 11, false, {116, 69.25, 100, 12}, Qt::AlignRight | Qt::AlignBottom, 1},
        {" 前後に空白 ", 12, false, {10, 10, 120, 20}, Qt::AlignHCenter | Qt::AlignTop, 1},
        {"森の里ショッピングセンター前", 17, true, {0, 34, 263.7, 22}, Qt::AlignVCenter, 0.53},
        {"高さの足りない箱", 20, false, {5, 40, 150, 9}, Qt::AlignVCenter, 1},
        {"A", 9, false, {0.3, 100.6, 7.1, 3}, Qt::AlignCenter, 0.77},
        {"降車の際、運賃と一緒に運賃箱へお入れください",
         9,
         false,
         {0, 77, 198, 12},
         Qt::AlignVCenter | Qt::AlignLeft,
         136.0 / 198,
         80},
    };
    for (const auto& c : cases) {
        // Should this font be absent, Qt picks another, but the same one for both images, so the
        // comparison still holds.
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(c.size);
        font.setBold(c.bold);
        font.setStyleStrategy(QFont::PreferAntialias);
        const QString text = QString::fromUtf8(c.text);
        QImage shaped(260, 120, QImage::Format_RGB32), drawn(shaped.size(), shaped.format());
        // Both ways go through the same painter set-up, leaving the drawing call as the only
        // difference. The painter ends with each round, before the images are compared.
        for (const bool viaShape : {true, false}) {
            QImage& image = viaShape ? shaped : drawn;
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(QColor(0x30, 0x30, 0x30));
            // Moving before scaling keeps left in image pixels: x lands at left + x * squeeze. The
            // other way round, the 80 of the last case would shrink to about 55.
            p.translate(c.left, 0);
            p.scale(c.squeeze, 1);
            if (viaShape) {
                // Made only after the font and the transform are set, since it is given the
                // painter to shape for.
                const ShapedText s(text, p);
                ASSERT_TRUE(s.isShaped()) << c.text;
                s.draw(p, c.box, c.flags);
            } else {
                p.drawText(c.box, c.flags, text);
            }
        }
        // Two blank images would be equal too, so the reference has to show something before the
        // comparison counts.
        EXPECT_GT(inkPixels(drawn, drawn.rect()), 0) << c.text;
        EXPECT_TRUE(shaped == drawn) << c.text;
    }
    // Text drawText rewrites first is left to it.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    // A line break, a tab and an empty string must each report not shaped, which is how a caller
    // knows to use drawText instead.
    EXPECT_FALSE(ShapedText(QStringLiteral("二\n行"), p).isShaped());
    EXPECT_FALSE(ShapedText(QStringLiteral("a\tb"), p).isShaped());
    EXPECT_FALSE(ShapedText(QString(), p).isShaped());
}
