/*
 * Builds message boxes without showing them and reads their buttons, icon and title. The button
 * texts are checked first with the fallback texts and then with Qt's Japanese translation
 * installed, and must begin alike. The translation belongs to the whole application, so the test
 * that installs it also takes it out again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "platform/widgets/QtTranslations.h"
#include "platform/widgets/RealServices.h"
#include "support/TestServices.h"

namespace {

struct ButtonTexts {
    QString yes, no, ok;
};

ButtonTexts textsOfBoxes(const QtMessageBoxes& boxes) {
    const auto yesNo = boxes.makeBox(nullptr, "q", "t", MessageBoxes::Buttons::YesNo,
                                     MessageBoxes::Icon::Question);
    const auto ok =
        boxes.makeBox(nullptr, "m", QString(), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
    return {yesNo->button(QMessageBox::Yes)->text(), yesNo->button(QMessageBox::No)->text(),
            ok->button(QMessageBox::Ok)->text()};
}

TEST(QtMessageBoxes, StandardButtonsReadJapaneseWithOrWithoutQtsTranslation) {
    FakeServices fakes;
    const QtMessageBoxes boxes{fakes.app};
    // Without a translation the fallback texts stand in.
    const ButtonTexts plain = textsOfBoxes(boxes);
    // Just the start is compared, since an accelerator may follow the word.
    EXPECT_TRUE(plain.yes.startsWith("はい")) << plain.yes.toStdString();
    EXPECT_TRUE(plain.no.startsWith("いいえ")) << plain.no.toStdString();
    EXPECT_EQ(plain.ok, "OK");

    // With Qt's own Japanese translation (installed by the setup script).
    QTranslator* translator = QtTranslations::installJapanese(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_ja.qm of qt6-translations-l10n";
    // Shows that the translation is really in force; otherwise the fallback texts alone could
    // satisfy the checks below.
    EXPECT_TRUE(QCoreApplication::translate("QPlatformTheme", "Cancel").contains("キャンセル"));
    const ButtonTexts translated = textsOfBoxes(boxes);
    // The texts are already copied, so the translator can go now. It is taken out before it is
    // deleted, and later tests find the application untranslated.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_TRUE(translated.yes.startsWith("はい")) << translated.yes.toStdString();
    EXPECT_TRUE(translated.no.startsWith("いいえ")) << translated.no.toStdString();
    EXPECT_EQ(translated.ok, "OK");
}

TEST(QtMessageBoxes, YesNoQuestionDefaultsToNo) {
    FakeServices fakes;
    const QtMessageBoxes boxes{fakes.app};
    const auto box = boxes.makeBox(nullptr, "ミルネアを終了しますか？", "ミルネアの終了確認",
                                   MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question);
    // Both Enter and Escape must answer No, so a stray key can't confirm the question. The cast
    // gives both sides the same pointer type, as defaultButton returns a QPushButton and button a
    // QAbstractButton.
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->windowTitle(), "ミルネアの終了確認");
    const auto plain =
        boxes.makeBox(nullptr, "x", QString(), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
    // An empty title falls back to "386".
    EXPECT_EQ(plain->windowTitle(), "386");
}

}  // namespace
