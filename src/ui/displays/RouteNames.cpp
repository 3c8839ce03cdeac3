/*
 * Gathers a stop's written name, kana reading and English name from the folder's readings and the
 * route's English file, spelling the English from the kana where that file gives none.
 */
#include "ui/displays/RouteNames.h"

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

StopNames RouteNames::of(const QString& written) const {
    StopNames names;
    names.written = written;
    if (written.isEmpty()) return names;
    const QString reading = readings_.apply(written);
    // A reading that still holds kanji is not taken, which also leaves nothing to spell romaji
    // from; the English file is looked up either way.
    if (Romaji::isKana(reading)) names.kana = Romaji::toHiragana(reading);
    names.english = english_.of(written);
    if (names.english.isEmpty() && !names.kana.isEmpty())
        names.english = Romaji::fromKana(names.kana);
    return names;
}
