#pragma once

class QCoreApplication;
class QMessageBox;
class QTranslator;

// Qt's own Japanese texts for the standard buttons and dialogs (はい, いいえ,
// キャンセル, ...), from the system's Qt translations.
namespace QtTranslations {

// Loads qtbase_ja and installs it on the application, which owns it. Returns
// the translator, or nullptr when no translation was found.
QTranslator* installJapanese(QCoreApplication& app);

// Gives the box's standard buttons their Japanese texts where no translation
// supplied one.
void ensureJapaneseButtons(QMessageBox& box);

}  // namespace QtTranslations
