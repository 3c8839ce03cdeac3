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
    // sound, and the route-setting sound plays on the same channel.
    sound_.warm(SoundChannel::Keys, options_.get(opt::keySound));
}

void FirstSounds::warmStepping() {
    if (sound_.isPlaying(SoundChannel::Stepping)) return;
    for (const opt::TextKey* k :
         {&opt::steppingSound, &opt::steppingSound1, &opt::steppingSound2, &opt::steppingSound3})
        if (!options_.get(*k).isEmpty()) {
            sound_.warm(SoundChannel::Stepping, options_.get(*k));
            return;
        }
}
