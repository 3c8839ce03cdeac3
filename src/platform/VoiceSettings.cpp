#include "platform/VoiceSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "platform/FileReplacer.h"
#include "platform/IniText.h"

namespace {
int readInt(const QSettings& s, const char* key, int fallback) {
    bool ok = false;
    const int v = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? v : fallback;
}
}  // namespace

VoiceSettings VoiceSettings::clamped() const {
    return {std::clamp(rate, kMinRate, kMaxRate), std::clamp(pitch, kMinPitch, kMaxPitch),
            std::clamp(volume, kMinVolume, kMaxVolume), name};
}

VoiceSettings VoiceSettings::load(const QString& path) {
    const QSettings s(path, QSettings::IniFormat);
    VoiceSettings v;
    v.rate = readInt(s, "voice/rate", kDefaultRate);
    v.pitch = readInt(s, "voice/pitch", kDefaultPitch);
    v.volume = readInt(s, "voice/volume", kDefaultVolume);
    v.name = s.value(QStringLiteral("voice/name")).toString();
    return v.clamped();
}

bool VoiceSettings::save(const QString& path) const {
    // Written anew beside the old file and renamed over it: a file that could
    // not be read is replaced, and a failed write leaves the old one.
    if (path.isEmpty()) return false;
    // The configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const VoiceSettings v = clamped();
    const QByteArray text =
        IniText::section(QStringLiteral("voice"), {{"rate", QString::number(v.rate)},
                                                   {"pitch", QString::number(v.pitch)},
                                                   {"volume", QString::number(v.volume)},
                                                   {"name", IniText::text(v.name)}});
    return FileReplacer::writeWhole(path, text) == FileReplacer::Error::None;
}
