#pragma once

#include <QObject>
#include <thread>

class OptionsModel;
class SoundChannels;

// The sound of the first presses (the key sound) opened once on its channel
// and closed, silently, so that the first press does not wait for the decoder
// and the sound output to load. It keeps the channel's output (a stream on the
// sound server) and the decoded sound, and saves some 20 ms on the first key
// press. The stepping sound is opened the same way once the first route is
// set, behind its lamp test, so that the first step does not wait either and
// a start-up without a ride keeps no second output. The framework's start (its
// registry read, some 10 ms) is waited for on a thread of its own, so that the
// windows stay responsive meanwhile; the channels are then opened on the GUI
// thread, which owns them.
class FirstSounds : public QObject {
  public:
    FirstSounds(SoundChannels& sound, const OptionsModel& options);
    ~FirstSounds() override;
    FirstSounds(const FirstSounds&) = delete;
    FirstSounds& operator=(const FirstSounds&) = delete;

    // Starts the warming; the keys' channel is opened once the framework is up.
    void warm();
    // Opens the stepping sound on its channel, unless a sound plays there.
    void warmStepping();

  private:
    void open();

    SoundChannels& sound_;
    const OptionsModel& options_;
    std::thread framework_;
};
