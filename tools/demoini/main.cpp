// demoini <program-folder> <demo-folder>: writes the settings file 386.in4 into
// the program's folder for a board that works and sounds out of the box: the
// built-in defaults in the look LED 橙 (kept beside it in 386.look.ini), with
// the demo folder for the fare and broadcast data and
// the demo sounds for the keys, route setting and stepping, and the demo
// ticket plug-in with its preview on the control panel; the ride's stop-button
// and door sounds go into 386.ride.ini beside it. An existing
// settings file is never touched.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/StartingSettings.h"
#include "core/BoardStyle.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "core/ride/RideSettings.h"
#include "platform/Ports.h"
#include "platform/ProgramFiles.h"

namespace {

class SystemClock : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class ReportingMessages : public MessageBoxes {
  public:
    bool failed = false;
    Result show(QWidget*, const QString& text, const QString&, Buttons, Icon) override {
        failed = true;
        std::fprintf(stderr, "demoini: %s\n", qPrintable(QString(text).replace("\r\n", " ")));
        return Result::Ok;
    }
};

void setDemoOptions(OptionsModel& options, const QDir& demo) {
    options.set(opt::fareFolder, demo.absolutePath());
    options.set(opt::announcementFolder, demo.absolutePath());
    const QString key = demo.absoluteFilePath("sounds/key.wav");
    const QString routeSet = demo.absoluteFilePath("sounds/routeset.wav");
    const QString step = demo.absoluteFilePath("sounds/step.wav");
    options.set(opt::routeSetSound, routeSet);
    options.set(opt::keySound, key);
    for (const opt::TextKey* k :
         {&opt::steppingSound, &opt::steppingSound1, &opt::steppingSound2, &opt::steppingSound3})
        options.set(*k, step);
    // The demo announcements' sound flags: the chime before the greeting and
    // each next stop, the melody at the terminus.
    const QString announce = demo.absoluteFilePath("sounds/announce.wav");
    options.set(opt::announceSoundRule, opt::SoundRule::ByValue);
    options.set(opt::announceSound1, announce);
    options.set(opt::announceSound2, announce);
    options.set(opt::announceSound3, demo.absoluteFilePath("sounds/melody.mid"));
    // Should the operator choose the always-played sound instead, it is the chime too.
    options.set(opt::announceFirstSound, announce);
    // The demo ticket plug-in, previewed with today's date.
    options.set(opt::ticketPreview, true);
    options.set(opt::ticketPlugin, demo.absoluteFilePath("seiriken_barcode.4SP"));
}

constexpr BoardStyle::Id kDemoLook = BoardStyle::Id::LedAmber;

}  // namespace

int main(int argc, char** argv) {
    // Built from the program's own start values; no window is made.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: demoini <program-folder> <demo-folder>\n");
        return 2;
    }
    const settings::SettingsFileLocation where{args.at(1), QStringLiteral("386"), QString()};
    // The ride's sounds beside it, the first time too: the stop button and the door.
    const QString ride = QDir(args.at(1)).filePath(QStringLiteral("386.ride.ini"));
    if (!QFileInfo(ride).exists() && !QFileInfo(ride).isSymLink()) {
        RideSettings r;
        const QDir demo(args.at(2));
        r.stopRequestSound = demo.absoluteFilePath("sounds/stoprequest.wav");
        r.doorSound = demo.absoluteFilePath("sounds/door.wav");
        r.clocking = Ride::Clocking::Interval;
        if (!r.save(ride)) {
            std::fprintf(stderr, "demoini: cannot write %s\n", qPrintable(ride));
            return 1;
        }
    }
    const QString target = settings::settingsFileName(where);
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) return 0;

    SystemClock clock;
    OptionsModel options(clock);
    setDemoOptions(options, QDir(args.at(2)));
    ReportingMessages messages;
    // The look's colours, as choosing it on the board writes them.
    BoardStyles::of(kDemoLook).writeColours(options);
    // The panel shows the ticket preview.
    writeStartingSettings(options, where, messages, true);
    if (messages.failed) return 1;
    const QString look = programFilePath(where, QStringLiteral(".look.ini"));
    if (!BoardStyles::save(look, kDemoLook)) {
        std::fprintf(stderr, "demoini: cannot write %s\n", qPrintable(look));
        return 1;
    }
    std::printf("demoini: wrote %s\n", qPrintable(target));
    return 0;
}
