#include "app/FirstSounds.h"

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "sound/GstFramework.h"
#include "sound/SoundChannels.h"

FirstSounds::FirstSounds(SoundChannels& sound, const OptionsModel& options)
    : sound_(sound), options_(options) {}

FirstSounds::~FirstSounds() {
    // A posted open that has not run yet is dropped with this object.
    if (framework_.joinable()) framework_.join();
}

void FirstSounds::warm() {
    if (framework_.joinable()) return;
    framework_ = std::thread([this] {
        if (GstFramework::start())
            QMetaObject::invokeMethod(
                this, [this] { open(); }, Qt::QueuedConnection);
    });
}

void FirstSounds::open() {
    // Only the keys' channel: a route is keyed in before anything else can
    // sound, and the route-setting sound plays on the same channel. The
    // stepping sound's channel opens at the first step, behind the lamp test.
    sound_.warm(SoundChannel::Keys, options_.get(opt::keySound));
}
