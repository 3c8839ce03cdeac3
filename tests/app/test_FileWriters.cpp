/*
 * Runs five file writers through one table of cases, first in a roomy folder and then on a disk
 * that has been filled up. The first pass proves that each writer works and puts an old file on
 * the small disk; the second expects each to report failure and leave that old file unchanged. The
 * order matters: the old files have to be there before fill() takes the remaining space.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/FareFile.h"
#include "platform/VoiceSettings.h"
#include "sound/SoundFileWriter.h"
#include "support/FindWidget.h"
#include "support/RecordingSeiriken.h"
#include "support/RouteFixtures.h"
#include "support/SmallDisk.h"
#include "support/TestServices.h"
#include "ui/BoardView.h"
#include "ui/TicketPreviewArea.h"

namespace {

QByteArray readAll(const QString& path) {
    // The marker is 12 bytes long, so a file that cannot be opened also fails the check for more
    // than 20 bytes.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every file the program writes besides the settings file: each says it
// failed on a full disk and leaves the old file byte for byte.
TEST(FileWriters, EachFailsOnAFullDiskAndLeavesTheOldFile) {
    SmallDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    FakeServices fakes;
    RecordingSeiriken library;
    QString pngPath;
    TicketPreviewArea area{{library, fakes.messages, [&](QWidget*) { return pngPath; }}};
    area.drawTicket("a.4SP", {});
    struct Case {
        const char* name;
        const char* file;
        // True means the writer reported success.
        std::function<bool(const QString&)> write;
    };
    const Case cases[] = {
        {"view", "386.view.ini",
         [](const QString& p) {
             return BoardView{150, true}.save(p);
         }},
        {"voice", "386.voice.ini",
         [](const QString& p) {
             return VoiceSettings{200, 60, 80, "女声, \"b\""}.save(p);
         }},
        {"fare data", "r.hy3",
         [](const QString& p) { return FareFile::write(p, makeRoute(30), nullptr); }},
        {"sound", "s.wav",
         [](const QString& p) {
             return SoundFileWriter::writeFile(
                 p, SoundFileWriter::wav(std::vector<int16_t>(20000, 100), 8000));
         }},
        {"ticket picture", "t.png",
         [&](const QString& p) {
             // The menu action returns nothing, so success is read from the absence of a message.
             // The list is cleared first, and pngPath is what the area's file chooser hands back.
             pngPath = p;
             fakes.messages.shown.clear();
             child<QAction>(area, "MnuHideSave")->trigger();
             return fakes.messages.shown.empty();
         }},
    };
    QTemporaryDir roomy;
    const QByteArray old(1500, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.write(roomy.filePath(c.file)));
        EXPECT_GT(readAll(roomy.filePath(c.file)).size(), 20);
        writeBytes(disk.filePath(c.file), old);
    }
    disk.fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.write(disk.filePath(c.file)));
        EXPECT_EQ(readAll(disk.filePath(c.file)), old);
    }
    // Five old files and one more entry are allowed. Hidden files count too, so a temporary file
    // left behind by a failed write would show up here.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(),
              qsizetype(std::size(cases)) + 1);
    // What was written reads back.
    EXPECT_EQ(BoardView::load(roomy.filePath("386.view.ini")), (BoardView{150, true}));
    EXPECT_EQ(VoiceSettings::load(roomy.filePath("386.voice.ini")),
              (VoiceSettings{200, 60, 80, "女声, \"b\""}));
}

}  // namespace
