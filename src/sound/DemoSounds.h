#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// The demo route's sounds, synthesised so that nothing is shipped as a binary:
// a key click, a chime for route setting, the two-tone stepping chime, the
// chime before an announcement, the stop button, the door and a short MIDI tune.
namespace DemoSounds {

constexpr int kSampleRate = 22050;

// A plain sine tone with short fades at both ends (no clicks), for fixtures.
std::vector<int16_t> sine(double frequency, int milliseconds, int sampleRate = kSampleRate);

std::vector<int16_t> keyClick();
std::vector<int16_t> routeSettingChime();
std::vector<int16_t> steppingChime();
std::vector<int16_t> announcementChime();
// The stop button's "pon" and the front door's hiss of air.
std::vector<int16_t> stopRequestChime();
std::vector<int16_t> doorSound();
QByteArray melodyMidi();

struct File {
    QString name;  // file name inside the demo's sounds folder
    QByteArray bytes;
};
// Every demo sound as the file it is written to.
std::vector<File> files();

}  // namespace DemoSounds
