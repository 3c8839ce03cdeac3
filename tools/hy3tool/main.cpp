// hy3tool: converts fare data files (.hy3) to CSV and back, checks them, and
// makes them from GTFS-JP feeds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/FareFile.h"
#include "core/RouteMessages.h"
#include "gtfs/Gtfs.h"
#include "gtfs/Hy3Csv.h"
#include "gtfs/ToolText.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/FileReplacer.h"

namespace {

QString warning() { return ToolText::say("warning: ", "警告: "); }

void printErr(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// Standard output may be a full disk or a closed pipe: a write that did not
// arrive is a failure, not a success.
bool writeOut(const QByteArray& bytes) {
    // fwrite may only fill the buffer, so a full disk can first show up in fflush; both must
    // succeed before the output counts as written.
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()),
                                     stdout) == static_cast<size_t>(bytes.size()) &&
                         std::fflush(stdout) == 0;
    if (!written || std::ferror(stdout)) {
        printErr(ToolText::say("standard output: %1", "標準出力: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

// Returns 2, which sets a wrong command line apart from the 1 returned when the work itself fails.
int usage() {
    printErr(ToolText::say(
        "usage:\n"
        "  hy3tool export FILE.hy3          write the file as CSV to standard output\n"
        "  hy3tool import FILE.csv OUT.hy3  make a fare data file from CSV\n"
        "  hy3tool check FILE.hy3           say whether route setting accepts the file\n"
        "  hy3tool gtfs FEED                list the routes of a GTFS-JP feed (zip or folder)\n"
        "  hy3tool gtfs FEED ROUTE_ID OUT.hy3 [--trip TRIP_ID] [--tape] [--timetable]\n"
        "                                   make the route's fare data file (and OUTtp.csv with\n"
        "                                   readings.csv, OUTtt.csv)",
        "使い方:\n"
        "  hy3tool export FILE.hy3          運賃データを CSV にして標準出力へ書く\n"
        "  hy3tool import FILE.csv OUT.hy3  CSV から運賃データを作る\n"
        "  hy3tool check FILE.hy3           路線の設定で使えるかを調べる\n"
        "  hy3tool gtfs FEED                GTFS-JP フィード（zip かフォルダー）の路線の一覧\n"
        "  hy3tool gtfs FEED ROUTE_ID OUT.hy3 [--trip TRIP_ID] [--tape] [--timetable]\n"
        "                                   路線の運賃データを作る（OUTtp.csv と readings.csv、\n"
        "                                   OUTtt.csv も）"));
    return 2;
}

int exportFile(const QString& path) {
    try {
        FareFile::Reader reader(path);
        // A negative count is dealt with before readRecords is called. Only the first line of the
        // route-setting message is quoted, to keep the error on one line.
        if (reader.count() < 0) {
            printErr(
                ToolText::say("%1: the record count is %2, so the file holds no stops; "
                              "route setting refuses it (\"%3\")",
                              "%1: レコード数が %2 なので停留所がありません。路線の設定はこの"
                              "ファイルを受け付けません（「%3」）")
                    .arg(path)
                    .arg(reader.count())
                    .arg(RouteMessages::sectionTooLarge().section(QStringLiteral("\r\n"), 0, 0)));
            return 1;
        }
        const std::vector<StopRecord> records = reader.readRecords();
        // Warnings go to standard error, so they don't end up in the CSV when standard output is
        // redirected to a file.
        for (const QString& w :
             Hy3Csv::exportWarnings(path, records) + Hy3Csv::settingWarnings(records.size()))
            printErr(warning() + w);
        return writeOut(Hy3Csv::exportCsv(records)) ? 0 : 1;
    } catch (const Failure& f) {
        printErr(QStringLiteral("%1: %2").arg(path, f.description()));
        return 1;
    }
}

int importFile(const QString& csvPath, const QString& outPath) {
    QFile in(csvPath);
    if (!in.open(QIODevice::ReadOnly)) {
        printErr(QStringLiteral("%1: %2").arg(csvPath, in.errorString()));
        return 1;
    }
    // Records go to the file as they are read; the count is filled in at the end.
    FileReplacer out(FileHelpers::toNative(outPath));
    // The two zero bytes hold the place of the record count, which isn't known until the last row
    // has been read.
    if (!out.open() || !out.write(QByteArray(2, '\0'))) {
        printErr(out.errorString());
        return 1;
    }
    int16_t count = 0;
    // encode makes a whole file image for the one record, starting with its own two-byte count;
    // mid(2) drops that, so the records follow one another after the single placeholder.
    const Hy3Csv::ImportResult result = Hy3Csv::importCsv(in, [&](StopRecord&& r) {
        out.write(FareFile::encode({r}).mid(2));
        ++count;
    });
    // A failed write fails every later one: the first failure is the one told.
    if (result.error.isEmpty() && out.error() != FileReplacer::Error::None) {
        printErr(out.errorString());
        return 1;
    }
    if (!result.error.isEmpty()) {
        printErr(QStringLiteral("%1: %2").arg(csvPath, result.error));
        return 1;  // the unfinished save file is dropped
    }
    char header[2];
    // The count is stored low byte first whatever the machine: 300 (0x012C) becomes the bytes 2C
    // 01.
    qToLittleEndian<int16_t>(count, header);
    // The real count has to replace the placeholder before commit, or the finished file would
    // claim to hold 0 records.
    if (!out.writeAt(0, QByteArrayView(header, 2)) || !out.commit()) {
        printErr(out.errorString());
        return 1;
    }
    // Printed only after the commit, so the warnings speak of a file that has been written.
    for (const QString& w : result.warnings) printErr(warning() + w);
    return 0;
}

// The report is this command's result, so it goes to standard output even when the file is
// refused; the exit status carries the same verdict for scripts.
int checkFile(const QString& path) {
    const Hy3Csv::CheckResult result = Hy3Csv::check(path);
    std::puts(result.report.toLocal8Bit().constData());
    return result.settable ? 0 : 1;
}

// Lists the feed's routes or converts one of them, depending on the arguments. Options may stand
// before, between or after the positional arguments, which are the feed, the route id and the
// output file, in that order.
int gtfs(const QStringList& args) {
    QStringList positional;
    QString trip;
    bool tape = false, timetable = false;
    for (qsizetype k = 0; k < args.size(); ++k) {
        if (args[k] == "--tape") {
            tape = true;
        } else if (args[k] == "--timetable") {
            timetable = true;
        } else if (args[k] == "--trip" && k + 1 < args.size()) {
            // Takes the next argument as the trip id whatever it looks like and steps over it. A
            // --trip at the very end has no value, so it falls through to the next test and shows
            // the usage.
            trip = args[++k];
        } else if (args[k].startsWith("--")) {
            return usage();
        } else {
            positional << args[k];
        }
    }
    // A lone feed means listing, but only without options: "FEED --tape" is neither a listing nor
    // a conversion with three arguments, so it shows the usage.
    const bool listing = positional.size() == 1 && trip.isEmpty() && !tape && !timetable;
    if (!listing && positional.size() != 3) return usage();

    const QString feedPath = positional[0];
    QString error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(feedPath, &error);
    if (!feed) {
        printErr(error);
        return 1;
    }
    if (listing) {
        const Gtfs::Listing result = Gtfs::listRoutes(*feed);
        if (!result.error.isEmpty()) {
            printErr(QStringLiteral("%1: %2").arg(feedPath, result.error));
            return 1;
        }
        return writeOut(Gtfs::listingText(result.routes).toUtf8()) ? 0 : 1;
    }

    const Gtfs::Conversion result = Gtfs::convertRoute(*feed, positional[1], trip);
    if (!result.error.isEmpty()) {
        printErr(QStringLiteral("%1: %2").arg(feedPath, result.error));
        return 1;
    }
    // Printed before anything is written, so the warnings appear even if writing then fails.
    for (const QString& w : result.warnings) printErr(warning() + w);
    const QString out = positional[2];
    // The folder of the output file, handed to outputsFor along with the output path and the two
    // option flags.
    const QString beside = QFileInfo(FileHelpers::toNative(out)).path();
    if (!Gtfs::write(Gtfs::outputsFor(out, beside, tape, timetable), result, &error)) {
        printErr(error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The language is chosen before any command runs, because usage, warnings and errors pick
    // their text through ToolText::say.
    ToolText::setJapanese(ToolText::localeIsJapanese());
    const QStringList args = app.arguments().mid(1);
    // The argument count is part of each match, so a known command with too few or too many
    // arguments ends in the usage text. gtfs is matched by name alone, since its options make the
    // count vary and it checks them itself.
    if (args.size() == 2 && args[0] == "export") return exportFile(args[1]);
    if (args.size() == 3 && args[0] == "import") return importFile(args[1], args[2]);
    if (args.size() == 2 && args[0] == "check") return checkFile(args[1]);
    if (!args.isEmpty() && args[0] == "gtfs") return gtfs(args.mid(1));
    return usage();
}
