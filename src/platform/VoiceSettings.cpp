#include "VoiceSettings.h"

#include <QSettings>
#include <algorithm>

namespace {
int readInt(const QSettings& s, const char* key, int fallback) {
    bool ok = false;
    const int v = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? v : fallback;
}
}  // namespace

VoiceSettings VoiceSettings::clamped() const {
    return {std::clamp(rate, kMinRate, kMaxRate), std::clamp(pitch, kMinPitch, kMaxPitch),
            std::clamp(volume, kMinVolume, kMaxVolume)};
}

VoiceSettings VoiceSettings::load(const QString& path) {
    const QSettings s(path, QSettings::IniFormat);
    VoiceSettings v;
    v.rate = readInt(s, "voice/rate", kDefaultRate);
    v.pitch = readInt(s, "voice/pitch", kDefaultPitch);
    v.volume = readInt(s, "voice/volume", kDefaultVolume);
    return v.clamped();
}

bool VoiceSettings::save(const QString& path) const {
    // QSettings writes through a temporary file and renames it over the old one.
    QSettings s(path, QSettings::IniFormat);
    const VoiceSettings v = clamped();
    s.setValue(QStringLiteral("voice/rate"), v.rate);
    s.setValue(QStringLiteral("voice/pitch"), v.pitch);
    s.setValue(QStringLiteral("voice/volume"), v.volume);
    s.sync();
    return s.status() == QSettings::NoError;
}
