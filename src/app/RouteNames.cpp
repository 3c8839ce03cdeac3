/*
 * Gives a stop's written name its kana and English forms from two tables, the readings and the
 * English names. loadRoute replaces both tables for a route, and of then looks names up in them.
 */
#include "app/RouteNames.h"

#include "platform/FileHelpers.h"
#include "ui/displays/Romaji.h"

QString RouteNames::englishFile(const QString& tapeFolder, const QString& routeStem) {
    const QString folder = tapeFolder.isEmpty() ? QStringLiteral(".") : tapeFolder;
    return FileHelpers::resolve(FileHelpers::join(folder, routeStem + QStringLiteral("en.csv")));
}

RouteNames RouteNames::load(const QString& tapeFolder, const QString& routeStem,
                            const QString& userReadings) {
    Readings english;
    english.addFile(englishFile(tapeFolder, routeStem));
    return RouteNames(Readings::forFolder(tapeFolder, userReadings), std::move(english));
}

// Only the two tables are moved over. The object load returns has no userReadings_, so assigning
// it whole would lose the user's readings for the next route.
void RouteNames::loadRoute(const QString& tapeFolder, const QString& routeStem) {
    RouteNames loaded = load(tapeFolder, routeStem, userReadings_);
    readings_ = std::move(loaded.readings_);
    english_ = std::move(loaded.english_);
}

StopNames RouteNames::of(const QString& written) const {
    StopNames names;
    names.written = written;
    if (written.isEmpty()) return names;
    const QString reading = readings_.apply(written);
    // A reading that fails this test leaves kana empty, which also rules out the romaji below; the
    // English name is then empty unless the table has one.
    if (Romaji::isKana(reading)) names.kana = Romaji::toHiragana(reading);
    names.english = english_.of(written);
    if (names.english.isEmpty() && !names.kana.isEmpty())
        names.english = Romaji::fromKana(names.kana);
    return names;
}
