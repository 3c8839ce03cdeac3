#pragma once

#include <QString>

// The voice of the speech engine: which voice, its speed, pitch and volume.
// Kept in a small key-value file of the engine's own, beside the program's
// settings file.
struct VoiceSettings {
    static constexpr int kMinRate = 80, kMaxRate = 450, kDefaultRate = 175;  // words a minute
    static constexpr int kMinPitch = 0, kMaxPitch = 99, kDefaultPitch = 50;
    static constexpr int kMinVolume = 0, kMaxVolume = 200, kDefaultVolume = 100;  // percent

    int rate = kDefaultRate;
    int pitch = kDefaultPitch;
    int volume = kDefaultVolume;
    // The voice's name as the voice list gives it; empty: the default voice.
    QString name;

    bool operator==(const VoiceSettings&) const = default;

    // Values outside their range are brought into it; the name stays.
    VoiceSettings clamped() const;

    // A missing or unreadable file, or a value that is not a number, gives the defaults.
    static VoiceSettings load(const QString& path);
    // False when the file could not be written; the old file then stays.
    bool save(const QString& path) const;
};
