#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include "OptionDialogFixture.h"
#include "core/OptionKeys.h"
#include "platform/Pickers.h"
#include "platform/widgets/BgrColour.h"
#include "support/FindWidget.h"
#include "support/PressButton.h"
#include "ui/OptionWidgets.h"
#include "widgets/SevenSegmentGroup.h"

// Equal minimum and maximum sizes are what make the dialog fixed; the size check alone would still
// pass for a resizable window.
TEST_F(OptionDialogTest, AFixedGreyDialogWithoutCloseBox) {
    EXPECT_EQ(dialog.windowTitle(), "オプション");
    EXPECT_EQ(dialog.size(), QSize(638, 374));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    for (QGroupBox* page : children<QGroupBox>(dialog, "Frame1", 6))
        EXPECT_EQ(page->size(), QSize(533, 333));
}

// The table's text serves two checks: the visible caption, where the control draws one itself, and
// the accessible name, which a screen reader needs even when a separate label does the drawing.
TEST_F(OptionDialogTest, EveryCaptionAsWritten) {
    struct Caption {
        const char* control;
        const char* text;
    };
    // Captions of buttons, boxes and frames, and the names their labels give.
    const Caption captions[] = {
        {"Option1(0)", "運賃データと　放送用データ"},
        {"Option1(5)", "　　整理券　　　プレビュー"},
        {"Frame1(0)", "運賃データと放送用データ"},
        {"Frame1(4)", "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
        {"Frame1(5)", "整理券プレビュー"},
        {"Text2(0)", "運賃データ(*.hy3)のあるフォルダー："},
        {"Text2(1)", "放送用データ(*****Tp.csv)のあるフォルダー："},
        {"Command3(1)", "..."},
        {"Command10(0)", "上記運賃データのフォルダーを開く"},
        {"Command10(1)", "上記放送用データのフォルダーを開く"},
        {"Check1", "整理券番号自動表示機能を使用"},
        {"Command5(0)", "OFF："},
        {"Command5(2)", "ON2："},
        {"Combo2", "整理券番号表示設定"},
        {"Check2", "数字が1桁の番号は頭に0を付け足す"},
        {"Frame4", "本体パネル"},
        {"Option3(0)", "内蔵しているパネルを自動で割り当てる"},
        {"Option3(1)", "個別に設定する"},
        {"Frame6(0)", "バックライトOFF時の画像："},
        {"Frame6(1)", "ON1の画像："},
        {"Frame6(2)", "ON2の画像："},
        {"Option3(7)", "内蔵"},
        {"Option3(6)", "ユーザーパネル"},
        {"Option3(5)", "ユーザーパネル"},
        {"Frame5(0)", "デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"},
        {"Frame5(1)", "情報用数字の設定"},
        {"Command8(1)", "未発光時の文字色："},
        {"K_Degit1", "プレビュー"},
        {"Check3(0)", "停留所の順番（区間・個数）を、コマ目に表示する。"},
        {"Check3(3)", "データの列目の値を、コマ目に表示する。"},
        {"Check3(4)", "0から数える"},
        {"Command9(1)", "文字色："},
        {"Combo3", "フォントオプション："},
        {"Check4", "太字（表示の不具合はサポート対象外）"},
        {"Option5(0)", "放送前のサウンド..."},
        {"Option5(1)", "送り・戻し時のサウンド..."},
        {"txtSelectSound(0)", "系統設定時のサウンド："},
        {"txtSelectSound(1)", "リセット時のサウンド："},
        {"Frame2(1)", "送り・戻し時のサウンド"},
        {"Frame2(0)",
         "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"},
        {"Frame8", "再生方法"},
        {"Option6(0)", "同期再生(サウンドが完全に再生された後で運賃切り替え)"},
        {"Option6(1)", "非同期再生(サウンドを再生しながら運賃切り替え)"},
        {"Option7(0)", "同期再生(サウンドが完全に再生された後で放送開始)"},
        {"Option7(1)", "非同期再生(サウンドを再生しながら放送開始)"},
        {"Option2(0)", "常に右記のサウンドを鳴らす"},
        {"Option2(1)",
         "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
         "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"},
        {"Option2(3)",
         "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
         "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"},
        {"txtSelectSound(7)", "常に右記のサウンドを鳴らす"},
        {"Combo1", "運賃データの"},
        {"txtSelectSound(8)", "「1」の場合"},
        {"txtSelectSound(6)", "「3」の場合"},
        {"chkUseSeiriPrev", "整理券プレビュー機能を使用する"},
        {"Frame10", "整理券プラグイン設定"},
        {"Frame7", "日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"},
        {"Command4", "OK"},
    };
    for (const Caption& c : captions) {
        QWidget* w = find(c.control);
        if (!w) continue;
        const QString expected = QString::fromUtf8(c.text);
        // The information check boxes' captions have gaps for their lists.
        const bool gapped = QString(c.control).startsWith("Check3(") && !expected.startsWith("0");
        // A button without text of its own, or with gaps in its caption, is checked by accessible
        // name only. Check3(4) begins with "0", so it does not count as gapped and its text is
        // compared in full.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && !gapped) {
            EXPECT_EQ(b->text(), expected) << c.control;
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(g->title(), expected) << c.control;
        }
        // Page buttons are read without the spaces that only wrap their captions.
        QString name = expected;
        // This comes after the caption check, which still needs the spaces: Option1(5) is drawn
        // with five wide spaces, but its accessible name is 整理券プレビュー.
        if (QString(c.control).startsWith("Option1")) name.remove(u'　');
        EXPECT_EQ(w->accessibleName(), name) << c.control;
    }

    // Texts that stand alone on the pages.
    QStringList labels;
    // The search goes through all levels of children, so labels on pages that are not in front are
    // collected too.
    for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    for (const char* text :
         {"整理券番号のバックライトカラー(文字色)",
          "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。",
          "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出"
          "た"
          "部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレ"
          "ーになりますのでご注意ください。",
          "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また"
          "、これら情報用数字は運賃の表示よりも優先されます。",
          "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご"
          "了承ください。",
          "コマ目に表示する。", "列目の値を、", "列目", "のデータが、"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // The note on user panels stands on yellow.
    auto* note = find<QLabel>("lblPanelNote");
    // A missing label has to end the test here, since the grab below dereferences the pointer.
    ASSERT_NE(note, nullptr);
    dialog.showPage(1);
    dialog.show();
    const QImage img = note->grab().toImage();
    // The mask drops the alpha byte, which pixel() returns above red, green and blue; yellow is
    // then 0xFFFF00.
    EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0xFFFF00u);
}

TEST_F(OptionDialogTest, ListsOfferTheirEntries) {
    EXPECT_EQ(child<QComboBox>(dialog, "Combo2")->count(), 12);
    EXPECT_EQ(child<QComboBox>(dialog, "Combo2")->itemText(0), "1,2,3... 60 （既定の表示）");
    EXPECT_EQ(child<QComboBox>(dialog, "Combo2")->itemText(1), "0,1,2... 59");
    EXPECT_EQ(child<QComboBox>(dialog, "Combo2")->currentIndex(), 0);
    // Lists 0 to 3 hold 60 entries, so index 59 is the last one and reads "60". The fifth list,
    // checked after the loop, is longer with 150.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(
            child<QComboBox>(dialog, indexedName("Combo4", int(static_cast<size_t>(i))))->count(),
            60);
        EXPECT_EQ(child<QComboBox>(dialog, indexedName("Combo4", int(static_cast<size_t>(i))))
                      ->itemText(59),
                  "60");
    }
    EXPECT_EQ(child<QComboBox>(dialog, "Combo4(4)")->count(), 150);
    EXPECT_EQ(child<QComboBox>(dialog, "Combo1")->count(), 150);
    EXPECT_EQ(child<QComboBox>(dialog, "Combo3")->count(), 5);
    EXPECT_EQ(child<QComboBox>(dialog, "Combo3")->itemText(2), "漢字はゴシック、それ以外は明朝");
    // No font option chosen until one is picked.
    EXPECT_EQ(child<QComboBox>(dialog, "Combo3")->currentIndex(), -1);
    // The stored option is the list index itself, so the fourth entry gives 3. Setting the index
    // from code is enough, without a user's click, because the option follows the change of index.
    child<QComboBox>(dialog, "Combo3")->setCurrentIndex(3);
    EXPECT_EQ(options.get(opt::stripFont), 3);
}

// By a click, and by the button's own accessible action as a screen reader
// presses it (Toggle, which checks the button without a click).
TEST_F(OptionDialogTest, PageButtonsBringTheirPageToTheFront) {
    // Both ways of pressing go through the same steps. The second pass starts from what the first
    // left behind, page 4 with sound frame 0, so the calls below bring every pass back to page 0
    // with sound frame 1.
    for (const Press press : {Press::Click, Press::AccessibleAction}) {
        SCOPED_TRACE(press == Press::Click ? "click" : "accessible action");
        dialog.showPage(0);
        dialog.showPage(4);
        dialog.showSoundFrame(1);
        dialog.showPage(0);
        EXPECT_EQ(dialog.frontPage(), 0);
        EXPECT_TRUE(child<PageButton>(dialog, "Option1(0)")->isChecked());
        dialog.show();
        // Each page differs from the one in front before it, starting from page 0, so every press
        // has to cause a change. Ending on 0 leaves the press of Option1(4) further down with a
        // change to make as well.
        for (int page : {4, 2, 5, 0}) {
            pressButton(
                *child<PageButton>(dialog, indexedName("Option1", int(static_cast<size_t>(page)))),
                press);
            EXPECT_EQ(dialog.frontPage(), page);
            for (int i = 0; i < 6; ++i) {
                // All six frames are checked after each press, so a page left showing behind the
                // new one fails as surely as one that never appeared.
                EXPECT_EQ(
                    child<QGroupBox>(dialog, indexedName("Frame1", int(static_cast<size_t>(i))))
                        ->isVisible(),
                    i == page)
                    << page;
                EXPECT_EQ(
                    child<PageButton>(dialog, indexedName("Option1", int(static_cast<size_t>(i))))
                        ->isChecked(),
                    i == page)
                    << page;
            }
        }
        // The sound page's two frames, stepping in front at start.
        EXPECT_EQ(dialog.frontSoundFrame(), 1);
        // Sound frame 1 was chosen before the page presses above, so finding it in front here
        // shows that paging does not reset the choice of sound frame.
        pressButton(*child<PageButton>(dialog, "Option1(4)"), press);
        EXPECT_TRUE(child<QGroupBox>(dialog, "Frame2(1)")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(dialog, "Frame2(0)")->isVisible());
        pressButton(*child<PageButton>(dialog, "Option5(0)"), press);
        EXPECT_TRUE(child<QGroupBox>(dialog, "Frame2(0)")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(dialog, "Frame2(1)")->isVisible());
        // The two sound-frame buttons exclude each other, so pressing one has to release the
        // other.
        EXPECT_TRUE(child<PageButton>(dialog, "Option5(0)")->isChecked());
        EXPECT_FALSE(child<PageButton>(dialog, "Option5(1)")->isChecked());
    }
}

// Every check box and option button shows its option's value: at start and
// while the page and sound-frame buttons are pressed, whose exclusivity must
// not reach the option buttons of the pages.
TEST_F(OptionDialogTest, EveryButtonShowsItsOptionWhilePaging) {
    // Walks the model's keys rather than a list of widgets: each key carries the object name of
    // its control, and a nonzero value means checked. A new check box or option key is therefore
    // covered without touching this test.
    const auto expectShown = [this](const char* when) {
        for (const opt::Key* key : opt::fieldOrder()) {
            // Texts, colours and lists have no checked state to compare.
            if (key->kind != opt::Kind::Option && key->kind != opt::Kind::Check) continue;
            auto* b = dialog.findChild<QAbstractButton*>(QString::fromLatin1(key->control));
            if (!b) continue;  // page 5's date buttons come with the ticket page
            EXPECT_EQ(b->isChecked(), options.value(*key) != 0) << key->control << " " << when;
        }
    };
    expectShown("at start");
    dialog.show();
    for (int page : {1, 4, 0}) {
        child<PageButton>(dialog, indexedName("Option1", int(static_cast<size_t>(page))))->click();
        expectShown("after a page button");
    }
    // The sound-frame buttons are on page 4, and both are clicked so that each of them has been
    // the one pressed before the comparison.
    dialog.showPage(4);
    child<PageButton>(dialog, "Option5(0)")->click();
    child<PageButton>(dialog, "Option5(1)")->click();
    expectShown("after the sound-frame buttons");
    // Neither panel choice selected (a settings file may say so): choosing one
    // leaves the picture frames' choices as they are.
    options.set(opt::pictureSetting, opt::PictureSetting::NoneSelected);
    // Clicking Option3(1) moves the picture setting from no choice to a choice, which must not
    // spill over into the buttons inside the picture frames.
    child<PageButton>(dialog, "Option1(1)")->click();
    child<QRadioButton>(dialog, "Option3(1)")->click();
    expectShown("after choosing pictures per state");
    // Asked for outright because expectShown only compares button with model: it would still pass
    // if both had lost the built-in choice together.
    EXPECT_TRUE(child<QRadioButton>(dialog, "Option3(7)")->isChecked());
}

TEST_F(OptionDialogTest, EnabledAndShownStatesFollowTheirOptions) {
    // Labels shown by default: the colour and style frame is usable.
    EXPECT_TRUE(child<QGroupBox>(dialog, "Frame3")->isEnabled());
    // The box starts checked, so one click turns the labels off, and the frame must go grey along
    // with the option.
    child<QCheckBox>(dialog, "Check1")->click();
    EXPECT_FALSE(options.get(opt::labelsShown));
    EXPECT_FALSE(child<QGroupBox>(dialog, "Frame3")->isEnabled());
    // Now the other direction: the model changes first, and both the check box and the frame have
    // to follow without a click.
    options.set(opt::labelsShown, true);  // as the settings file gives it back
    EXPECT_TRUE(child<QCheckBox>(dialog, "Check1")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(dialog, "Frame3")->isEnabled());

    // Ties one check option to the controls that may be used only while it is set.
    struct Rule {
        const opt::CheckKey* check;
        std::vector<QWidget*> lists;
    };
    // Two options govern a pair: the stop order has its list and the count-from-zero box, and the
    // data column has one list for the cell and one for the column.
    const Rule rules[] = {
        {&opt::showStopInCell,
         {child<QComboBox>(dialog, "Combo4(0)"), child<QCheckBox>(dialog, "Check3(4)")}},
        {&opt::showTicketInCell, {child<QComboBox>(dialog, "Combo4(1)")}},
        {&opt::showRouteInCell, {child<QComboBox>(dialog, "Combo4(2)")}},
        {&opt::showColumnInCell,
         {child<QComboBox>(dialog, "Combo4(3)"), child<QComboBox>(dialog, "Combo4(4)")}},
    };
    // Each option goes off, on and off again, so both changes are seen. Leaving it off matters
    // later, when all five Combo4 lists are expected to be disabled.
    for (const Rule& r : rules) {
        for (QWidget* w : r.lists) EXPECT_FALSE(w->isEnabled()) << r.check->control;
        options.set(*r.check, true);
        for (QWidget* w : r.lists) EXPECT_TRUE(w->isEnabled()) << r.check->control;
        options.set(*r.check, false);
        for (QWidget* w : r.lists) EXPECT_FALSE(w->isEnabled()) << r.check->control;
    }
    // The caption after a list is the check box's caption too.
    dialog.show();
    dialog.showPage(2);
    auto* tail = dialog.findChild<CaptionTail*>();
    ASSERT_NE(tail, nullptr);
    // The first CaptionTail found belongs to the stop option. Two clicks switch it on and off
    // again, which also puts its list back to disabled for the check that follows.
    QTest::mouseClick(tail, Qt::LeftButton);
    EXPECT_TRUE(options.get(opt::showStopInCell));
    QTest::mouseClick(tail, Qt::LeftButton);
    EXPECT_FALSE(options.get(opt::showStopInCell));

    // Counting from 0 changes no other control.
    options.set(opt::stopCountFromZero, true);
    for (QComboBox* c : children<QComboBox>(dialog, "Combo4", 5)) EXPECT_FALSE(c->isEnabled());

    // The three picture frames show only for pictures chosen per backlight
    // state, and keep their values while hidden.
    dialog.show();
    // With page 1 in front, a hidden picture frame can only be due to the picture setting; on
    // another page the frames would count as hidden anyway.
    dialog.showPage(1);
    for (QGroupBox* f : children<QGroupBox>(dialog, "Frame6", 3)) EXPECT_FALSE(f->isVisible());
    child<QRadioButton>(dialog, "Option3(1)")->click();
    EXPECT_EQ(options.get(opt::pictureSetting), opt::PictureSetting::PerMode);
    for (QGroupBox* f : children<QGroupBox>(dialog, "Frame6", 3))
        EXPECT_TRUE(f->isVisible() && f->isEnabled());
    // A source and a path are filled in while the frames show, so that there is something to lose
    // when Option3(0) hides them. Both values are read back from the model afterwards.
    child<QRadioButton>(dialog, "Option3(2)")->click();
    child<QLineEdit>(dialog, "txtSelectPanel(1)")->setText("/panels/on1.png");
    child<QRadioButton>(dialog, "Option3(0)")->click();
    for (QGroupBox* f : children<QGroupBox>(dialog, "Frame6", 3))
        EXPECT_FALSE(f->isVisible() || f->isEnabled());
    EXPECT_EQ(options.get(opt::on1PictureSource), opt::PictureSource::UserFile);
    EXPECT_EQ(options.get(opt::pictureOn1), "/panels/on1.png");

    // Page 5's frames follow the preview check box.
    dialog.showPage(5);
    // Neither frame may show before the box is clicked; afterwards both must be visible and
    // enabled.
    EXPECT_FALSE(child<QGroupBox>(dialog, "Frame10")->isVisible() ||
                 child<QGroupBox>(dialog, "Frame7")->isVisible());
    child<QCheckBox>(dialog, "chkUseSeiriPrev")->click();
    EXPECT_TRUE(child<QGroupBox>(dialog, "Frame10")->isVisible() &&
                child<QGroupBox>(dialog, "Frame10")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(dialog, "Frame7")->isVisible() &&
                child<QGroupBox>(dialog, "Frame7")->isEnabled());
}

// Colours in the model and the pickers are numbers in blue, green, red order, so 0x0000FF is pure
// red. The fake picker answers with nextColour when colourChosen is set, and otherwise acts as
// cancelled.
TEST_F(OptionDialogTest, ColourPickerStartsFromTheButtonAndMayChangeTheCustomColours) {
    OptionsModel::CustomColours custom{};
    // One entry the picker will not change, so that the check after the cancel can tell a kept
    // array from one that was replaced or cleared.
    custom[16] = 0x123456;
    options.setCustomColours(custom);

    // Cancelled: the colour stays, the custom colours the picker changed are kept.
    pickers.customChanges = {{0, 0x0000FF}};
    child<QPushButton>(dialog, "Command8(2)")->click();
    ASSERT_EQ(pickers.colourStarts.size(), 1u);
    // The picker opens on the option's present colour: blue 0x72, green 0xD2, red 0xF8.
    EXPECT_EQ(pickers.colourStarts[0], 0x72D2F8u);
    // The dialog itself is handed over as the owner, so the picker stands in front of it.
    EXPECT_EQ(pickers.owners.back(), &dialog);
    EXPECT_EQ(options.get(opt::digitLitColour), 0x72D2F8u);
    EXPECT_EQ(options.customColours()[0], 0x0000FFu);
    EXPECT_EQ(options.customColours()[16], 0x123456u);

    // Chosen: the option takes it, and the preview digit follows at once.
    pickers.colourChosen = true;
    pickers.nextColour = 0x00FF00;
    // Calls the handler directly with the button's index; 2 is the lit digit colour, the same one
    // that Command8(2) changed above.
    dialog.onDigitColourPressed(2);
    // The red entry saved during the cancelled round is offered to the picker again in the next
    // one.
    EXPECT_EQ(pickers.customSeen.back()[0], 0x0000FFu);
    EXPECT_EQ(options.get(opt::digitLitColour), 0x00FF00u);
    EXPECT_EQ(child<SevenSegmentGroup>(dialog, "K_Degit1")->litColor(), 0x00FF00u);
    pickers.nextColour = 0x112233;
    // Button 0 belongs to the background of the digits, so it is backColor and not litColor that
    // has to change.
    child<QPushButton>(dialog, "Command8(0)")->click();
    EXPECT_EQ(child<SevenSegmentGroup>(dialog, "K_Degit1")->backColor(), 0x112233u);
    // The board is not touched until OK.
    EXPECT_TRUE(look.calls.isEmpty());

    // colourChosen is still set from above, so each click takes the new colour at once. One button
    // from the label colours and one from the strip colours stand for their groups.
    for (auto [button, key] :
         {std::pair{child<QPushButton>(dialog, "Command5(1)"), &opt::labelColourOn1},
          std::pair{child<QPushButton>(dialog, "Command9(0)"), &opt::stripBackColour}}) {
        pickers.nextColour = 0x445566;
        button->click();
        // 0x445566 splits into blue 0x44, green 0x55 and red 0x66, which is why the QColor below
        // lists the bytes the other way round.
        EXPECT_EQ(options.get(*key), 0x445566u) << key->control;
        // The button's face is the colour.
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(0x66, 0x55, 0x44));
    }
}

TEST_F(OptionDialogTest, FileAndFolderPickersFillTheirBoxes) {
    // Built from a QChar because a "\0" inside a plain literal would end the string there when it
    // is converted.
    const QString nul(QChar(u'\0'));
    // Sound files.
    pickers.nextFile = "/sounds/chime.wav";
    child<QPushButton>(dialog, "cmdSelectSound(9)")->click();
    ASSERT_EQ(pickers.fileAsks.size(), 1u);
    EXPECT_EQ(pickers.fileAsks[0].title, "サウンドの選択");
    EXPECT_EQ(pickers.fileAsks[0].flags, 0);
    EXPECT_TRUE(pickers.fileAsks[0].initial.isEmpty());
    // The filter is a run of name and pattern pairs, each part ended by a NUL, with one more NUL
    // to close the list.
    EXPECT_EQ(pickers.fileAsks[0].filter, "Waveサウンド(*.wav)" + nul + "*.wav" + nul +
                                              "MP3サウンド(*.mp3)" + nul + "*.mp3" + nul +
                                              "MIDIシーケンス(*.mid)" + nul + "*.mid" + nul + nul);
    EXPECT_EQ(options.get(opt::steppingSound2), "/sounds/chime.wav");
    EXPECT_EQ(child<QLineEdit>(dialog, "txtSelectSound(9)")->text(), "/sounds/chime.wav");
    // Cancelled: the box keeps its text.
    pickers.nextFile.clear();
    // An empty path from the picker means it was cancelled, so the option must keep the chime
    // chosen before.
    dialog.onPickSoundPressed(9);
    EXPECT_EQ(options.get(opt::steppingSound2), "/sounds/chime.wav");
    // There is no sound box 2.
    dialog.onPickSoundPressed(2);
    // Two asks in all: the click and the cancelled call. Index 2 must not open a picker.
    EXPECT_EQ(pickers.fileAsks.size(), 2u);

    // Panel pictures.
    pickers.nextFile = "/panels/off.bmp";
    dialog.onPickPanelPicturePressed(0);
    EXPECT_EQ(pickers.fileAsks.back().title, "パネル画像の選択");
    EXPECT_TRUE(pickers.fileAsks.back().filter.contains(
        "ビットマップ(*.bmp)" + nul + "*.bmp" + nul + "GIF画像(*.gif)" + nul + "*.gif" + nul +
        "JPEG画像(*.jpg)" + nul + "*.jpg" + nul));
    // The filter the picker opens with shows every picture format that loads.
    const QString first = PickerFilters::nameFilters(pickers.fileAsks.back().filter).value(0);
    // Takes the text after the last opening bracket, drops the closing one and splits at spaces: a
    // name ending in "(*.bmp *.gif)" gives the patterns *.bmp and *.gif.
    const QStringList patterns = first.mid(first.lastIndexOf('(') + 1).chopped(1).split(' ');
    // The formats come from Qt at run time, so the expected list grows with the image plug-ins
    // installed. For png, the name panel.png must match at least one pattern.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString file = "panel." + QString::fromLatin1(format);
        bool shown = false;
        for (const QString& p : patterns)
            shown = shown || QRegularExpression::fromWildcard(p).match(file).hasMatch();
        EXPECT_TRUE(shown) << file.toStdString();
    }
    EXPECT_EQ(options.get(opt::pictureOff), "/panels/off.bmp");

    // Folders.
    pickers.nextFolder = "/data/fares";
    child<QPushButton>(dialog, "Command3(0)")->click();
    EXPECT_EQ(pickers.folderPrompts, QStringList{"フォルダーを選択してください"});
    EXPECT_EQ(options.get(opt::fareFolder), "/data/fares");
    // Clearing the answer makes the next call a cancelled one, and the folder chosen before has to
    // stay.
    pickers.nextFolder.clear();
    dialog.onPickFolderPressed(0);
    EXPECT_EQ(options.get(opt::fareFolder), "/data/fares");

    // Typing is allowed as well, and the picker then opens at the typed folder.
    QTest::keyClicks(child<QLineEdit>(dialog, "Text2(1)"), "tapes");
    EXPECT_EQ(options.get(opt::announcementFolder), "tapes");
    child<QPushButton>(dialog, "Command3(1)")->click();
    // Three asks, each opening at the text the box held then: empty at first, /data/fares in the
    // cancelled call, and the typed tapes.
    EXPECT_EQ(pickers.folderStarts, (QStringList{"", "/data/fares", "tapes"}));
}

// Backslashes are neither converted nor checked, and an empty box is passed on as an empty string
// instead of being skipped.
TEST_F(OptionDialogTest, OpenFolderHandsTheTextUnchanged) {
    options.set(opt::fareFolder, "C:\\fares");
    options.set(opt::announcementFolder, "");
    child<QPushButton>(dialog, "Command10(0)")->click();
    child<QPushButton>(dialog, "Command10(1)")->click();
    EXPECT_EQ(folders.opened, (QStringList{"C:\\fares", ""}));
}

TEST_F(OptionDialogTest, OkAppliesTheOptionsAndHides) {
    dialog.show();
    options.set(opt::labelStyle, 3);
    options.set(opt::labelZeroPad, true);
    child<QPushButton>(dialog, "Command4")->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_FALSE(look.calls.isEmpty());
    // The style entry carries both options set above: style 3, then 1 for the zero padding. Calls
    // are kept in order, so this also fixes its place as the second, with the backlight last.
    EXPECT_EQ(look.calls[1], "style 3 1");
    EXPECT_EQ(look.calls.last(), "backlight 0");
}

TEST_F(OptionDialogTest, OnlyOkLeavesTheDialog) {
    dialog.show();
    // A QDialog normally hides on Escape, and close() would hide it as well. Both have to be
    // refused, and neither may apply any option to the board.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(look.calls.isEmpty());
    // Enter is OK, from wherever the focus is (not on a button).
    child<QLineEdit>(dialog, "Text2(0)")->setFocus();
    // Return pressed in a text box must do the same as a click on OK: hide the dialog and apply
    // the options.
    QTest::keyClick(child<QLineEdit>(dialog, "Text2(0)"), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(look.calls.isEmpty());
}

TEST_F(OptionDialogTest, TheKeyboardReachesEveryPageAndItsControls) {
    dialog.show();
    // Hidden widgets drop out of the tab order, so without this the picture controls would be
    // missing from page 1's list.
    options.set(opt::pictureSetting, opt::PictureSetting::PerMode);  // the picture frames shown
    // Tab runs through the page buttons, the page in front in reading order, then OK.
    const auto chain = [this] {
        // Follows Qt's focus ring from the first page button, passing over widgets that Tab would
        // skip: hidden, disabled or without tab focus. It stops on coming back to the start, and
        // the limit of 80 ends the walk if the ring never leads back there.
        QStringList order;
        QWidget* w = child<PageButton>(dialog, "Option1(0)");
        for (int i = 0; i < 80 && w; ++i) {
            order << w->objectName();
            do w = w->nextInFocusChain();
            while (w && !(w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)));
            if (w == child<PageButton>(dialog, "Option1(0)")) break;
        }
        return order;
    };
    const QStringList buttons = {"Option1(0)", "Option1(1)", "Option1(2)",
                                 "Option1(3)", "Option1(4)", "Option1(5)"};
    // Only controls usable by default are listed. Page 2 leaves out the Combo4 lists and
    // Check3(4), disabled while their options are off, page 4 lists the stepping sound frame, and
    // page 5 has just its check box because the two frames are hidden.
    const QStringList pages[6] = {
        {"Text2(0)", "Command3(0)", "Command10(0)", "RouteImport", "Text2(1)", "Command3(1)",
         "Command10(1)"},
        {"Check1",     "Command5(0)", "Command5(1)",       "Command5(2)",
         "Combo2",     "Check2",      "Option3(0)",        "Option3(1)",
         "Option3(7)", "Option3(6)",  "txtSelectPanel(0)", "Command6(0)",
         "Option3(3)", "Option3(2)",  "txtSelectPanel(1)", "Command6(1)",
         "Option3(4)", "Option3(5)",  "txtSelectPanel(2)", "Command6(2)"},
        {"Command8(0)", "Command8(1)", "Command8(2)", "Check3(0)", "Check3(1)", "Check3(2)",
         "Check3(3)"},
        {"Command9(0)", "Command9(1)", "Combo3", "Check4"},
        {"txtSelectSound(0)", "cmdSelectSound(0)", "txtSelectSound(1)", "cmdSelectSound(1)",
         "Option5(1)", "Option5(0)", "Option6(0)", "Option6(1)", "Option2(0)", "txtSelectSound(7)",
         "cmdSelectSound(7)", "Option2(1)", "Combo1", "txtSelectSound(8)", "cmdSelectSound(8)",
         "txtSelectSound(9)", "cmdSelectSound(9)", "txtSelectSound(10)", "cmdSelectSound(10)"},
        {"chkUseSeiriPrev"},
    };
    for (int page = 0; page < 6; ++page) {
        dialog.showPage(page);
        // The page buttons come first and OK last on every page; only the middle part changes.
        EXPECT_EQ(chain(), buttons + pages[page] + QStringList{"Command4"}) << page;
    }
    // A page button pressed with the keyboard shows its page.
    child<PageButton>(dialog, "Option1(3)")->setFocus();
    QTest::keyClick(child<PageButton>(dialog, "Option1(3)"), Qt::Key_Space);
    EXPECT_EQ(dialog.frontPage(), 3);
}

// Each colour button shows its option's colour exactly, flat, framed in a
// colour that stands out from it (a light style once showed pure red as pink).
TEST_F(OptionDialogTest, ColourButtonsShowTheirColourFlat) {
    // A pure and a near black colour are set on purpose, as shading or a dark frame would show up
    // on them.
    options.set(opt::digitLitColour, 0x0000FFu);  // pure red
    options.set(opt::labelColourOff, 0x101010u);  // near black
    dialog.show();
    // Counts the buttons really compared, so the test cannot pass because no control was found.
    int seen = 0;
    for (const opt::Key* key : opt::fieldOrder()) {
        if (key->kind != opt::Kind::Colour) continue;
        auto* b = dialog.findChild<QAbstractButton*>(QString::fromLatin1(key->control));
        if (!b) continue;
        SCOPED_TRACE(key->control);
        ++seen;
        const QColor face = fromBgr(static_cast<uint32_t>(options.value(*key)));
        const QImage shot = b->grab().toImage();
        // The middle and a point near the corner must have the same colour, which a gradient or a
        // raised edge would break. The left edge at half height belongs to the frame.
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), face);
        EXPECT_EQ(QColor(shot.pixel(4, 4)), face);
        EXPECT_EQ(QColor(shot.pixel(0, shot.height() / 2)), ColourButton::frameFor(face));
        EXPECT_NE(ColourButton::frameFor(face), face);
    }
    EXPECT_GT(seen, 0);
    // The frame goes light or dark against the face: white around red, black around yellow.
    EXPECT_EQ(ColourButton::frameFor(Qt::red), QColor(Qt::white));
    EXPECT_EQ(ColourButton::frameFor(Qt::yellow), QColor(Qt::black));
}
