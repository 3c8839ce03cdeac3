#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Writers of the two sound file kinds the program makes itself: the demo sounds
// and the fixtures of the tests.
namespace SoundFileWriter {

// A RIFF WAVE file of 16-bit mono PCM samples.
QByteArray wav(const std::vector<int16_t>& samples, int sampleRate);

struct MidiNote {
    int startTick = 0;
    int lengthTicks = 0;
    int key = 60;  // middle C
    int velocity = 100;
};

// A one-track standard MIDI file (format 0) playing the notes on channel 1
// with one General MIDI program.
QByteArray midi(const std::vector<MidiNote>& notes, int ticksPerQuarter, int microsPerQuarter,
                int program);

// Writes the bytes to the path in one go, replacing any file there.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace SoundFileWriter
