/*
 * Works towards Japanese button texts in two independent steps: one installs Qt's translation on
 * the application, the other patches a single message box, so a box can still read Japanese when
 * the installation returned nullptr.
 */
#include "platform/widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace QtTranslations {

QTranslator* installJapanese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Without this, a translator that failed to load would stay a child of the application for
        // as long as that lives.
        delete translator;
        return nullptr;
    }
    return translator;
}

void ensureJapaneseButtons(QMessageBox& box) {
    struct Fallback {
        QMessageBox::StandardButton button;
        const char* english;  // Qt's untranslated text
        const char* japanese;
    };
    static constexpr Fallback kFallbacks[] = {
        {QMessageBox::Yes, "&Yes", "はい(&Y)"},
        {QMessageBox::No, "&No", "いいえ(&N)"},
        {QMessageBox::Ok, "OK", "OK"},
        {QMessageBox::Cancel, "Cancel", "キャンセル"},
    };
    for (const Fallback& f : kFallbacks) {
        QAbstractButton* b = box.button(f.button);
        if (!b) continue;
        const QString english = QString::fromLatin1(f.english);
        // "&Yes" and "Yes" both match and become "はい(&Y)"; any other text, such as one already
        // translated, stays.
        if (b->text() == english || b->text() == QString(english).remove(u'&'))
            b->setText(QString::fromUtf8(f.japanese));
    }
}

}  // namespace QtTranslations
