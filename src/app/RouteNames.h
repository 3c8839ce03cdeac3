#pragma once

#include <QString>

#include "sound/speech/Readings.h"
#include "ui/displays/DisplayFeed.h"

// The stop names of a route in the scripts the displays alternate: the
// reading from the readings tables (as the announcements use them) and the
// English name from <stem>en.csv beside the broadcast data, which the GTFS
// import writes from the feed's translations ("name,English" a line).
class RouteNames : public StopNameTables {
  public:
    static QString englishFile(const QString& tapeFolder, const QString& routeStem);

    RouteNames() = default;
    RouteNames(Readings readings, Readings english)
        : readings_(std::move(readings)), english_(std::move(english)) {}
    // The route folder's tables first, then the user's readings.
    static RouteNames load(const QString& tapeFolder, const QString& routeStem,
                           const QString& userReadings);
    explicit RouteNames(QString userReadings) : userReadings_(std::move(userReadings)) {}

    // StopNameTables
    void loadRoute(const QString& tapeFolder, const QString& routeStem) override;
    // Kana only where the whole name reads as kana; English from the table,
    // else romaji from that reading.
    StopNames of(const QString& written) const override;

  private:
    Readings readings_;
    Readings english_;
    QString userReadings_;
};
