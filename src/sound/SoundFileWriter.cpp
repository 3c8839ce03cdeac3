/*
 * Builds WAV and MIDI files as byte arrays in memory and writes a finished array to disk. The put
 * helpers fix the byte order: WAV numbers go low byte first, MIDI numbers high byte first. The
 * MIDI track is built before the file header, as its length must stand in front of it.
 */
#include "sound/SoundFileWriter.h"

#include <algorithm>

#include "platform/FileReplacer.h"

namespace SoundFileWriter {

namespace {

void put16(QByteArray& out, uint32_t v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put32be(QByteArray& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xFF));
}

// Seven bits a byte, highest group first, the top bit set on all but the last: 200 becomes 81 48
// in hex. The loop finds the lowest group first, hence the reversal; five groups hold any 32-bit
// value.
void putVariableLength(QByteArray& out, uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7F);
    while (v >>= 7) bytes[n++] = char(0x80 | (v & 0x7F));
    while (n) out.append(bytes[--n]);
}

}  // namespace

QByteArray wav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out.append("RIFF");
    // Leaves out the file's first 8 bytes: three samples make 6 data bytes, 42 here and a file of
    // 50.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, uint32_t(sampleRate));
    put32(out, uint32_t(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (const int16_t s : samples) put16(out, uint16_t(s));
    return out;
}

QByteArray midi(const std::vector<MidiNote>& notes, int ticksPerQuarter, int microsPerQuarter,
                int program) {
    struct Event {
        int tick;
        int order;  // note-offs before note-ons at the same tick
        QByteArray bytes;
    };
    std::vector<Event> events;
    for (const MidiNote& n : notes) {
        const char key = char(std::clamp(n.key, 0, 127));
        // At least 1, as a note-on with velocity 0 counts as a note-off.
        const char velocity = char(std::clamp(n.velocity, 1, 127));
        events.push_back({n.startTick, 1, QByteArray("\x90", 1) + key + velocity});
        events.push_back(
            {n.startTick + std::max(n.lengthTicks, 1), 0, QByteArray("\x80", 1) + key + '\0'});
    }
    // When a key repeats at tick 480, the old note's end must come first, or it would cut off the
    // new note.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    QByteArray track;
    putVariableLength(track, 0);
    track.append("\xFF\x51\x03", 3);
    track.append(char((microsPerQuarter >> 16) & 0xFF));
    track.append(char((microsPerQuarter >> 8) & 0xFF));
    track.append(char(microsPerQuarter & 0xFF));
    putVariableLength(track, 0);
    track.append(char(0xC0));
    track.append(char(std::clamp(program, 0, 127)));
    int now = 0;
    for (const Event& e : events) {
        // Times are steps from the event before: ticks 0, 480, 480 give 0, 480, 0. Start ticks
        // must not be negative, as the step is written unsigned.
        putVariableLength(track, uint32_t(e.tick - now));
        track.append(e.bytes);
        now = e.tick;
    }
    putVariableLength(track, 0);
    track.append("\xFF\x2F\x00", 3);

    QByteArray out("MThd");
    put32be(out, 6);
    out.append("\x00\x00\x00\x01", 4);  // format 0, one track
    // The top bit stays clear, which marks the division as ticks per quarter note.
    out.append(char((ticksPerQuarter >> 8) & 0x7F));
    out.append(char(ticksPerQuarter & 0xFF));
    out.append("MTrk");
    put32be(out, uint32_t(track.size()));
    out.append(track);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    return FileReplacer::writeWhole(path, bytes) == FileReplacer::Error::None;
}

}  // namespace SoundFileWriter
