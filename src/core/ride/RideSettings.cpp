/*
 * Keeps the ride settings in an INI file with the sections "sounds" and "ride". load() starts from
 * the defaults and replaces the clocking and the numbers only where it finds a usable value;
 * save() builds the whole text and has it written in one piece. Both take the clocking words from
 * clockingName(), so what is written is also what is recognised.
 */
#include "core/ride/RideSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

#include "platform/FileReplacer.h"
#include "platform/IniText.h"

namespace {
const char* clockingName(Ride::Clocking c) {
    switch (c) {
        case Ride::Clocking::Timetable:
            return "timetable";
        case Ride::Clocking::Interval:
            return "interval";
        case Ride::Clocking::Operator:
            break;
    }
    return "operator";
}
}  // namespace

RideSettings RideSettings::load(const QString& path) {
    RideSettings r;
    if (path.isEmpty()) return r;
    const QSettings s(path, QSettings::IniFormat);
    r.stopRequestSound = s.value(QStringLiteral("sounds/stopRequest")).toString();
    r.doorSound = s.value(QStringLiteral("sounds/door")).toString();
    const QString clocking = s.value(QStringLiteral("ride/clocking")).toString();
    // Operator is not compared because it is the default: an unknown or missing word leaves it in
    // place.
    for (const auto c : {Ride::Clocking::Timetable, Ride::Clocking::Interval})
        if (clocking == QLatin1String(clockingName(c))) r.clocking = c;
    bool ok = false;
    const int interval = s.value(QStringLiteral("ride/interval")).toInt(&ok);
    // 0 becomes 1 and 5000 becomes 3600, while text that is no number keeps the default of 10.
    if (ok) r.intervalS = std::clamp(interval, 1, 3600);
    const int scale = s.value(QStringLiteral("ride/timeScale")).toInt(&ok);
    if (ok) r.timeScale = std::clamp(scale, Ride::kMinScale, Ride::kMaxScale);
    return r;
}

bool RideSettings::save(const QString& path) const {
    if (path.isEmpty()) return false;
    // The configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text =
        IniText::section(QStringLiteral("sounds"),
                         {{"stopRequest", IniText::text(stopRequestSound)},
                          {"door", IniText::text(doorSound)}}) +
        "\n" +
        IniText::section(QStringLiteral("ride"),
                         {{"clocking", QString::fromLatin1(clockingName(clocking))},
                          {"interval", QString::number(intervalS)},
                          {"timeScale", QString::number(timeScale)}});
    return FileReplacer::writeWhole(path, text) == FileReplacer::Error::None;
}
