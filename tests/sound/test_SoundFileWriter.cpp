/*
 * Checks the bytes SoundFileWriter builds for wave and MIDI data, and the length, loudness and
 * file names of the demo sounds. Small readers pick numbers out of the bytes at fixed offsets:
 * wave fields are little-endian, MIDI fields big-endian. Nothing is written to disk or played.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

#include "sound/DemoSounds.h"
#include "sound/SoundFileWriter.h"

namespace {

// Reads at any offset, aligned or not, but without a bounds check: the caller makes sure that four
// bytes follow.
uint32_t le32(const QByteArray& b, int at) {
    return qFromLittleEndian<uint32_t>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
uint16_t le16(const QByteArray& b, int at) {
    return qFromLittleEndian<uint16_t>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
uint32_t be32(const QByteArray& b, int at) {
    return qFromBigEndian<uint32_t>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

TEST(SoundFileWriter, WaveHeaderDescribesTheSamples) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
    const QByteArray w = SoundFileWriter::wav(samples, 22050);
    ASSERT_EQ(w.size(), 44 + 10);
    EXPECT_EQ(w.left(4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 54 - 8 = 46 here.
    EXPECT_EQ(le32(w, 4), uint32_t(w.size() - 8));
    EXPECT_EQ(w.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(w, 20), 1);  // PCM
    EXPECT_EQ(le16(w, 22), 1);  // mono
    EXPECT_EQ(le32(w, 24), 22050u);
    EXPECT_EQ(le32(w, 28), 44100u);  // bytes a second
    EXPECT_EQ(le16(w, 34), 16);
    EXPECT_EQ(w.mid(36, 4), "data");
    EXPECT_EQ(le32(w, 40), 10u);
    // The samples include both ends of the range: -32768 is stored as 0x8000, and the cast
    // restores its sign.
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(int16_t(le16(w, 44 + int(2 * i))), samples[i]);
}

TEST(SoundFileWriter, MidiFileHasOneTrackOfTheRightLength) {
    // A note starting at tick 200 needs a two-byte delta time (0x81 0x48).
    const QByteArray m = SoundFileWriter::midi({{200, 100, 64, 90}}, 480, 500000, 9);
    EXPECT_EQ(m.left(4), "MThd");
    EXPECT_EQ(be32(m, 4), 6u);
    // Format 0, one track, 480 (0x01E0) ticks per quarter note. The explicit length is needed
    // because the literal would otherwise end at its first zero byte.
    EXPECT_EQ(m.mid(8, 6), QByteArray("\x00\x00\x00\x01\x01\xE0", 6));
    EXPECT_EQ(m.mid(14, 4), "MTrk");
    // The track length counts what follows the 14-byte file header and the 8-byte track header.
    EXPECT_EQ(be32(m, 18), uint32_t(m.size() - 22));
    EXPECT_TRUE(m.endsWith(QByteArray("\x00\xFF\x2F\x00", 4)));
    // 500000 microseconds per quarter note is 0x07A120.
    EXPECT_TRUE(m.contains(QByteArray("\xFF\x51\x03\x07\xA1\x20", 6))) << "tempo";
    EXPECT_TRUE(m.contains(QByteArray("\xC0\x09", 2))) << "program";
    EXPECT_TRUE(m.contains(QByteArray("\x81\x48\x90\x40\x5A", 5))) << "note on at 200";
    EXPECT_TRUE(m.contains(QByteArray("\x64\x80\x40\x00", 4))) << "note off 100 later";
}

TEST(SoundFileWriter, NoteOffsComeBeforeNoteOnsAtTheSameTick) {
    const QByteArray m =
        SoundFileWriter::midi({{0, 10, 60, 100}, {10, 10, 60, 100}}, 96, 500000, 0);
    // The first note ends at tick 10, where the second starts on the same key, 60 (0x3C). The off
    // comes 10 ticks on and the new on 0 ticks later; in the other order the off would cut the new
    // note short.
    EXPECT_TRUE(m.contains(QByteArray("\x0A\x80\x3C\x00\x00\x90\x3C\x64", 8)));
}

TEST(DemoSounds, AreShortAudibleAndUnclipped) {
    for (const auto& [name, samples] : {std::pair{"key", DemoSounds::keyClick()},
                                        std::pair{"route setting", DemoSounds::routeSettingChime()},
                                        std::pair{"stepping", DemoSounds::steppingChime()},
                                        std::pair{"announcement", DemoSounds::announcementChime()},
                                        std::pair{"stop request", DemoSounds::stopRequestChime()},
                                        std::pair{"door", DemoSounds::doorSound()}}) {
        const double ms = 1000.0 * double(samples.size()) / DemoSounds::kSampleRate;
        EXPECT_GE(ms, 100) << name;
        EXPECT_LE(ms, 1000) << name;
        int peak = 0;
        // Widened to int, since the magnitude of -32768 does not fit in 16 bits.
        for (const int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 8000) << name;
        EXPECT_LT(peak, 32000) << name;
        EXPECT_LT(std::abs(samples.back()), 200) << name << " ends without a click";
    }
}

TEST(DemoSounds, AreWrittenUnderTheirFileNames) {
    QStringList names;
    for (const DemoSounds::File& f : DemoSounds::files()) {
        names << f.name;
        // A wave header alone takes 44 bytes, so a larger wave file holds samples too.
        EXPECT_GT(f.bytes.size(), 44) << f.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"key.wav", "routeset.wav", "step.wav", "announce.wav",
                                  "stoprequest.wav", "door.wav", "melody.mid"}));
}

}  // namespace
