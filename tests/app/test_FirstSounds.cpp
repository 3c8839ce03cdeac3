#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/FirstSounds.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "sound/RecordingCommandSink.h"
#include "sound/SoundChannels.h"
#include "support/TestServices.h"

namespace {

// A sink whose stepping channel plays as told.
class PlayingSink : public RecordingCommandSink {
  public:
    bool steppingPlays = false;
    bool playing(const QString& alias) const override {
        return steppingPlays && alias == QLatin1String("386S2");
    }
};

// The stepping sound made ready once the first route is set: opened and closed
// on its channel, the first stepping sound set, and never while a sound plays there.
TEST(FirstSounds, TheSteppingSoundIsOpenedAndClosedUnlessASoundPlaysOnItsChannel) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString step = dir.filePath(QStringLiteral("step.wav"));
    QFile file(step);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF....WAVE");
    file.close();

    for (const bool plays : {false, true}) {
        FakeServices fakes;
        PlayingSink sink;
        sink.steppingPlays = plays;
        SoundChannels sound(sink, fakes.app, fakes.waiter);
        OptionsModel options(fakes.clock);
        options.set(opt::steppingSound1, step);
        FirstSounds first(sound, options);
        first.warmStepping();
        const QString commands = sink.commands().join(QLatin1Char('\n'));
        if (plays) {
            EXPECT_TRUE(sink.commands().isEmpty()) << commands.toStdString();
        } else {
            EXPECT_TRUE(commands.contains(QStringLiteral("alias 386S2"))) << commands.toStdString();
            EXPECT_TRUE(commands.contains(step)) << commands.toStdString();
            EXPECT_TRUE(sink.commands().last().startsWith(QStringLiteral("close")))
                << commands.toStdString();
        }
    }
}

}  // namespace
