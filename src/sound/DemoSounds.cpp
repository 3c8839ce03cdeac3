/*
 * Computes short sounds from formulas and hands them back as 16-bit samples or as finished file
 * bytes. The chimes and effects are built in a buffer of doubles around full scale 1.0, into which
 * bell notes are summed or a waveform is written, and one shared last step fades, limits and
 * converts it. The plain sine goes straight to integers with its own fades, and the tune is a note
 * list passed to the MIDI writer. No state is kept between calls, so the same call gives the same
 * samples.
 */
#include "sound/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound/SoundFileWriter.h"

namespace DemoSounds {

namespace {

// Negative lengths count as zero, and the fraction is dropped: 4 ms at 22050 Hz is 88.2, so 88
// samples. The product is taken in 64 bits because at that rate an int would overflow past about
// 97 seconds.
int samplesFor(int milliseconds, int sampleRate) {
    return int(int64_t(std::max(milliseconds, 0)) * sampleRate / 1000);
}

// A struck bell: a few inharmonic partials, each dying away exponentially.
void addBell(std::vector<double>& mix, double frequency, int startMs, double amplitude,
             double decayPerSecond) {
    // All three are relative to the note: ratio multiplies its frequency, level its amplitude and
    // decay its decay rate, so higher partials fade sooner.
    struct Partial {
        double ratio, level, decay;
    };
    // The top partial limits the pitch: 5.4 times 1760 Hz is 9504 Hz, under half the sample rate
    // (11025 Hz). Notes above about 2041 Hz would alias.
    static constexpr Partial kPartials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 1.6}, {2.76, 0.2, 2.4}, {5.4, 0.08, 4.0}};
    const int start = samplesFor(startMs, kSampleRate);
    const int attack = samplesFor(4, kSampleRate);
    // Adds to what is there, so notes may overlap, and a tail past the end of the buffer is cut. A
    // start beyond the end adds nothing.
    for (size_t i = size_t(start); i < mix.size(); ++i) {
        const double t = double(i - size_t(start)) / kSampleRate;
        const double rise = std::min(1.0, double(i - size_t(start)) / attack);
        double v = 0;
        for (const Partial& p : kPartials)
            v += p.level * std::exp(-decayPerSecond * p.decay * t) *
                 std::sin(2 * std::numbers::pi * frequency * p.ratio * t);
        mix[i] += amplitude * rise * v;
    }
}

std::vector<int16_t> toSamples(std::vector<double> mix) {
    // Fade the last 10 ms so that a cut tail does not click.
    const size_t fade = std::min(mix.size(), size_t(samplesFor(10, kSampleRate)));
    // k counts back from the end, so the last sample becomes exactly 0. An empty mix gives a fade
    // of 0 and skips the division.
    for (size_t k = 0; k < fade; ++k) mix[mix.size() - 1 - k] *= double(k) / double(fade);
    std::vector<int16_t> out(mix.size());
    // Clamping comes before the cast, so overlapping notes that sum past full scale flatten
    // instead of wrapping round; 1.0 becomes 32000, within the 16-bit range.
    std::transform(mix.begin(), mix.end(), out.begin(),
                   [](double v) { return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000)); });
    return out;
}

}  // namespace

std::vector<int16_t> stopRequestChime() {
    // One bright note held a little, as a stop button answers.
    std::vector<double> mix(size_t(samplesFor(700, kSampleRate)), 0.0);
    addBell(mix, 1760.0, 0, 0.3, 2.2);
    return toSamples(std::move(mix));
}

std::vector<int16_t> doorSound() {
    // Air let out of the door engine: noise rising fast and dying away, low-passed.
    std::vector<double> mix(size_t(samplesFor(900, kSampleRate)), 0.0);
    // A fixed seed makes the noise identical on every call.
    uint32_t seed = 12345;
    double low = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits scaled to the range from -1 up to, but not including, 1.
        const double noise = double(seed >> 8) / double(1u << 24) * 2 - 1;
        // Moves a quarter of the way to the new noise value each sample, which smooths out the
        // high frequencies.
        low += 0.25 * (noise - low);
        const double t = double(i) / kSampleRate;
        mix[i] = 0.6 * std::min(1.0, t / 0.03) * std::exp(-3.5 * t) * low;
    }
    return toSamples(std::move(mix));
}

std::vector<int16_t> sine(double frequency, int milliseconds, int sampleRate) {
    const int n = samplesFor(milliseconds, sampleRate);
    // Half the length at most, so the two ramps never overlap: 3 ms gives 66 samples and a fade of
    // 33, not 110.
    const int fade = std::min(n / 2, samplesFor(5, sampleRate));
    std::vector<int16_t> out(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        double envelope = 1.0;
        if (i < fade) envelope = double(i) / fade;
        if (n - 1 - i < fade) envelope = double(n - 1 - i) / fade;
        out[size_t(i)] = int16_t(std::lround(
            12000 * envelope * std::sin(2 * std::numbers::pi * frequency * i / sampleRate)));
    }
    return out;
}

std::vector<int16_t> keyClick() {
    // The short high beep of a fare keypad.
    std::vector<double> mix(size_t(samplesFor(150, kSampleRate)), 0.0);
    const int attack = samplesFor(2, kSampleRate);
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double rise = std::min(1.0, double(i) / attack);
        mix[i] = 0.5 * rise * std::exp(-28 * t) * std::sin(2 * std::numbers::pi * 2000 * t);
    }
    return toSamples(std::move(mix));
}

std::vector<int16_t> routeSettingChime() {
    // A rising C-E-G arpeggio.
    std::vector<double> mix(size_t(samplesFor(800, kSampleRate)), 0.0);
    addBell(mix, 1046.5, 0, 0.22, 4.0);
    addBell(mix, 1318.5, 120, 0.22, 4.0);
    addBell(mix, 1568.0, 240, 0.22, 3.5);
    return toSamples(std::move(mix));
}

std::vector<int16_t> steppingChime() {
    // The two-tone "pin-pon" of a bus: a high note, then a major third lower, ringing on.
    std::vector<double> mix(size_t(samplesFor(950, kSampleRate)), 0.0);
    addBell(mix, 1318.5, 0, 0.3, 3.0);
    addBell(mix, 1046.5, 260, 0.3, 2.5);
    return toSamples(std::move(mix));
}

std::vector<int16_t> announcementChime() {
    // The rising three-note chime before an announcement: G, C, E.
    std::vector<double> mix(size_t(samplesFor(1000, kSampleRate)), 0.0);
    addBell(mix, 784.0, 0, 0.25, 3.0);
    addBell(mix, 1046.5, 250, 0.25, 3.0);
    addBell(mix, 1318.5, 500, 0.25, 3.0);
    return toSamples(std::move(mix));
}

QByteArray melodyMidi() {
    // A short glockenspiel phrase, 120 beats a minute, about two seconds.
    constexpr int q = 480;
    const std::vector<SoundFileWriter::MidiNote> notes = {
        {0, q / 2, 72, 100},         {q / 2, q / 2, 76, 100}, {q, q / 2, 79, 100},
        {3 * q / 2, q / 2, 84, 110}, {2 * q, q / 2, 79, 90},  {5 * q / 2, q / 2, 76, 90},
        {3 * q, q, 72, 100},         {3 * q, q, 60, 80},
    };
    // The last notes end at 4 * q ticks, four beats of 500000 microseconds, hence the two seconds.
    return SoundFileWriter::midi(notes, q, 500000, 9);
}

// Synthesises everything anew on each call. The rate given to the WAV writer must be the one the
// samples were made at, or pitch and length would change.
std::vector<File> files() {
    return {
        {QStringLiteral("key.wav"), SoundFileWriter::wav(keyClick(), kSampleRate)},
        {QStringLiteral("routeset.wav"), SoundFileWriter::wav(routeSettingChime(), kSampleRate)},
        {QStringLiteral("step.wav"), SoundFileWriter::wav(steppingChime(), kSampleRate)},
        {QStringLiteral("announce.wav"), SoundFileWriter::wav(announcementChime(), kSampleRate)},
        {QStringLiteral("stoprequest.wav"), SoundFileWriter::wav(stopRequestChime(), kSampleRate)},
        {QStringLiteral("door.wav"), SoundFileWriter::wav(doorSound(), kSampleRate)},
        {QStringLiteral("melody.mid"), melodyMidi()},
    };
}

}  // namespace DemoSounds
