/*
 * Builds the options dialog's six pages at fixed places and ties their controls to the options
 * model. An edit goes into the model at once; the model's changed signal then updates the bound
 * controls and, through onOptionChanged(), the controls that depend on that option. OK applies the
 * options to the board and the backlight and ends the modal loop. The pages must be built before
 * followRules(), which uses their controls directly, and attachTicketPage() fills two frames that
 * buildPage5() leaves empty.
 */
#include "ui/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include "core/OptionsModel.h"
#include "platform/Pickers.h"
#include "platform/dialogs/GlyphWarming.h"
#include "platform/dialogs/StyleImages.h"
#include "ui/OptionBinders.h"
#include "ui/OptionWidgets.h"
#include "widgets/SevenSegmentGroup.h"

namespace {

// The keys of the control arrays, by index.
constexpr const opt::TextKey* kText2[2] = {&opt::fareFolder, &opt::announcementFolder};
// In the order OFF, ON1, ON2, the same as kModes in buildPage1(), which labels the buttons by the
// same index.
constexpr const opt::ColourKey* kCommand5[3] = {&opt::labelColourOff, &opt::labelColourOn1,
                                                &opt::labelColourOn2};
// The same order as kFrames in buildPage1(), where index i picks both the frame and its file box.
constexpr const opt::TextKey* kSelectPanel[3] = {&opt::pictureOff, &opt::pictureOn1,
                                                 &opt::pictureOn2};
// Background, unlit, lit: the order of kColours in buildPage2().
constexpr const opt::ColourKey* kCommand8[3] = {&opt::digitBackColour, &opt::digitUnlitColour,
                                                &opt::digitLitColour};
// row() in buildPage2() takes entries 0 to 3; the last key belongs to the box that stands between
// the rows and is bound there by name.
constexpr const opt::CheckKey* kCheck3[5] = {&opt::showStopInCell, &opt::showTicketInCell,
                                             &opt::showRouteInCell, &opt::showColumnInCell,
                                             &opt::stopCountFromZero};
// The index is also the place in infoCells_. Entries 0 to 3 choose a cell, one for each check box
// of the same index; entry 4 chooses the data column for check box 3.
constexpr const opt::ListKey* kCombo4[5] = {&opt::stopCell, &opt::ticketCell, &opt::routeCell,
                                            &opt::columnCell, &opt::shownColumn};
// Background, then dots, as kColours in buildPage3() lists them.
constexpr const opt::ColourKey* kCommand9[2] = {&opt::stripBackColour, &opt::stripDotColour};
// There is no sound box 2.
constexpr const opt::TextKey* kSelectSound[11] = {
    &opt::routeSetSound,      &opt::keySound,       nullptr,
    &opt::announceFirstSound, &opt::announceSound1, &opt::announceSound2,
    &opt::announceSound3,     &opt::steppingSound,  &opt::steppingSound1,
    &opt::steppingSound2,     &opt::steppingSound3};

// The page buttons' captions and the pages' titles.
constexpr const char* kPages[6][2] = {
    {"運賃データと　放送用データ", "運賃データと放送用データ"},
    {"パネルと整理券番号表示", "パネルと整理券番号表示"},
    {"デジタル部品と情報用数字", "デジタル部品と情報用数字"},
    {"停名の設定", "停名の設定"},
    {"サウンド", "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
    {"　　整理券　　　プレビュー", "整理券プレビュー"},
};
// Page 0's texts.
constexpr const char* kFolderLabels[2] = {"運賃データ(*.hy3)のあるフォルダー：",
                                          "放送用データ(*****Tp.csv)のあるフォルダー："};
// Shares its index with kFolderLabels and kText2: 0 is the fare data folder, 1 the announcement
// folder.
constexpr const char* kOpenFolder[2] = {"上記運賃データのフォルダーを開く",
                                        "上記放送用データのフォルダーを開く"};
constexpr const char* kRouteImport = "路線データの取り込み…";

constexpr int kFieldHeight = 20;
constexpr int kPickWidth = 28;  // the "..." buttons

// Used both by the dialog and by warmFirstPage(), so that the texts are warmed in the font the
// dialog really shows.
QFont dialogFace() {
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPointSizeF(9);
    return f;
}

// A new control at its place, named for a screen reader.
template <class W>
W* placed(W* control, QRect where, const QString& accessibleName) {
    control->setGeometry(where);
    // An empty name leaves Qt's own in place; callers with a separate label pass one and let
    // caption() set the name afterwards.
    if (!accessibleName.isEmpty()) control->setAccessibleName(accessibleName);
    return control;
}

// A control with a caption, under its control name.
template <class W>
W* named(QWidget* parent, const QString& name, const QString& caption, QRect where) {
    W* control = placed(new W(caption, parent), where, caption);
    control->setObjectName(name);
    return control;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, QRect where) {
    return named<QGroupBox>(parent, name, caption, where);
}

QLabel* label(QWidget* parent, const QString& text, QRect where, bool wrap = false) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    l->setWordWrap(wrap);
    // Wrapped text starts at the top of its rectangle; a single line is centred so that it lines
    // up with the field beside it.
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect where) {
    auto* b = named<QPushButton>(parent, name, caption, where);
    // Qt makes push buttons in a dialog auto-default, so Enter would press whichever has the
    // focus. Turning it off here leaves Enter to OK.
    b->setAutoDefault(false);
    return b;
}

// A button of a group that brings its page to the front when it is turned on.
template <class Show>
PageButton* pageButton(QButtonGroup& group, QWidget* parent, const QString& name,
                       const QString& caption, QRect where, Show show) {
    auto* b = named<PageButton>(parent, name, caption, where);
    b->setAutoDefault(false);
    // Membership in the group replaces the auto-exclusivity that PageButton sets for itself: the
    // group's buttons exclude each other and nothing else.
    group.addButton(b);
    // Toggled, not clicked: a screen reader's Toggle action turns the page too.
    QObject::connect(b, &QPushButton::toggled, parent, [show](bool on) {
        // The button that is switched off reports too; only the one switched on brings a page
        // forward.
        if (on) show();
    });
    return b;
}

// A caption and its control: the label names the control for the keyboard and
// for screen readers.
void caption(QLabel* l, QWidget* control) {
    // Overwrites any accessible name the control was created with, so the label's text must be
    // final by now.
    l->setBuddy(control);
    control->setAccessibleName(l->text());
}

}  // namespace

// Builds a control array's object name: "Command3" and 1 give "Command3(1)".
QString OptionsDialog::indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QString OptionsDialog::soundFilter() {
    return PickerFilters::pairs({{"Waveサウンド(*.wav)", "*.wav"},
                                 {"MP3サウンド(*.mp3)", "*.mp3"},
                                 {"MIDIシーケンス(*.mid)", "*.mid"}});
}

// Builds the filter as caption, NUL, patterns joined by semicolons, NUL, and so on. With bmp and
// gif supported, the first entry's patterns would be "*.bmp;*.gif". The first entry ends in a NUL
// so that the string from pairs() can follow it directly.
QString OptionsDialog::pictureFilter() {
    // Every format the board can load comes first, so that the picker opens
    // hiding none of them; then one entry per kind.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("すべての画像") + QChar(u'\0') + patterns.join(u';') + QChar(u'\0') +
           PickerFilters::pairs({{"ビットマップ(*.bmp)", "*.bmp"},
                                 {"GIF画像(*.gif)", "*.gif"},
                                 {"JPEG画像(*.jpg)", "*.jpg"},
                                 {"PNG画像(*.png)", "*.png"}});
}

// Passes the texts seen at the first opening to GlyphWarming::draw(): the page buttons, the titles
// and page 0's labels and buttons. It uses only this file's constants, so it needs nothing the
// constructor sets up. A text added to page 0 belongs in this list as well.
void OptionsDialog::warmFirstPage() {
    QStringList texts{QStringLiteral("OK"), QStringLiteral("..."), QString::fromUtf8(kRouteImport)};
    for (const auto& page : kPages)
        texts << QString::fromUtf8(page[0]) << QString::fromUtf8(page[1]);
    for (int i = 0; i < 2; ++i)
        texts << QString::fromUtf8(kFolderLabels[i]) << QString::fromUtf8(kOpenFolder[i]);
    GlyphWarming::draw(dialogFace(), texts);
}

// The order of the steps matters: font and palette first, then page buttons, pages, and OK, then
// the rules between controls, and the front page last. CustomizeWindowHint with only a title asks
// for a window without a close button. The options model in ports must stay alive as long as the
// dialog, since the bindings refer to it.
OptionsDialog::OptionsDialog(OptionDialogPorts ports, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      p_(ports) {
    StyleImages::readAhead();
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(kWidth, kHeight);
    // Must come before the pages are built: buildPage2() measures its captions with fontMetrics()
    // to place the lists between them.
    setFont(dialogFace());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    grey.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    // Disabled texts as a grey dialog shows them, readable on its grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setAutoFillBackground(true);

    // The page buttons first, so that the keyboard reaches them before the page.
    // Their own group: a parent's exclusivity would reach the pages' option buttons.
    auto* pageButtons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        // The buttons stand 48 apart and are 44 high, so button 0 starts at y 20 and button 5 at y
        // 260.
        PageButton* b =
            pageButton(*pageButtons, this, indexed("Option1", i), QString::fromUtf8(kPages[i][0]),
                       {6, 20 + 48 * i, 86, 44}, [this, i] { showPage(i); });
        // text() returns a copy, so the full-width spaces leave only the spoken name and stay in
        // the visible caption.
        b->setAccessibleName(b->text().remove(u'　'));
        pageButtons_[static_cast<size_t>(i)] = b;
    }
    for (int i = 0; i < 6; ++i) {
        // All six pages share one rectangle; bringToFront() decides which is visible.
        pages_[static_cast<size_t>(i)] =
            frame(this, indexed("Frame1", i), QString::fromUtf8(kPages[i][1]),
                  {98, 20, kPageWidth, kPageHeight});
        // The page paints its own background, so nothing lying beneath it in the same rectangle
        // shows through.
        pages_[static_cast<size_t>(i)]->setAutoFillBackground(true);
    }
    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildPage5();

    QPushButton* ok = button(this, QStringLiteral("Command4"), QStringLiteral("OK"),
                             {6, 20 + kPageHeight - 30, 86, 30});
    // button() has just turned auto-default off; OK alone gets it back, and is the button Enter
    // presses.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOkPressed(); });

    // Registers and runs each rule once, so dependent controls are right before the dialog is
    // first shown. It dereferences labelFrame_, infoCells_, countFromZero_ and the other members
    // set by the page builders, so it cannot move above them.
    followRules();
    // Connected after the binders' own connections. Qt calls slots in the order they were
    // connected, so the bound controls show the new value before the dependent ones are refreshed.
    connect(&p_.options, &OptionsModel::changed, this, &OptionsDialog::onOptionChanged);

    // Checking the button already calls showPage(0) through toggled; the second call sets the same
    // state again and changes nothing.
    pageButtons_[0]->setChecked(true);
    showPage(0);
    // Frame 1, the stepping sounds, is in front at the start, matching the order of the two
    // buttons on the page.
    soundPageButtons_[1]->setChecked(true);
    showSoundFrame(1);
}

// page5_ deletes a TicketOptionsPage, whose full type is known at this point.
OptionsDialog::~OptionsDialog() = default;

// Fills the two frames made by buildPage5(), so the dialog's constructor must have finished.
// Called again, it builds the new page in the same frames before the old one is destroyed.
void OptionsDialog::attachTicketPage(TicketPagePorts ports) {
    page5_ = std::make_unique<TicketOptionsPage>(*ticketPluginFrame_, *ticketDateFrame_,
                                                 std::move(ports));
}

// Gives 0 when attachTicketPage() has not been called; otherwise the result is the ticket page's
// own.
int32_t OptionsDialog::loadTicketPlugin(const QString& fileName) {
    return page5_ ? page5_->loadPlugin(fileName) : 0;
}

// Lays out two blocks alike, 100 apart, at y 32 and 132. The index i is captured by value in each
// handler, so a button keeps its own folder after the loop has ended.
void OptionsDialog::buildPage0() {
    QGroupBox* page = pages_[0];
    for (int i = 0; i < 2; ++i) {
        const int y = 32 + 100 * i;
        QLabel* l = label(page, QString::fromUtf8(kFolderLabels[i]), {16, y, 480, 16});
        // The box gets no accessible name here because caption() gives it the label's text.
        caption(l, boundText(page, *kText2[i], {16, y + 18, 464, kFieldHeight}, {}));
        connect(button(page, indexed("Command3", i), QStringLiteral("..."),
                       {484, y + 18, kPickWidth, kFieldHeight}),
                &QPushButton::clicked, this, [this, i] { onPickFolderPressed(i); });
        connect(button(page, indexed("Command10", i), QString::fromUtf8(kOpenFolder[i]),
                       {16, y + 44, 300, 24}),
                &QPushButton::clicked, this, [this, i] { onOpenFolderPressed(i); });
        // Only the first block has the import button; the dialog just passes its click on as the
        // routeImportRequested signal.
        if (i > 0) continue;
        // A route of an operator's feed, written into the folders of this page.
        connect(button(page, QStringLiteral("RouteImport"), QString::fromUtf8(kRouteImport),
                       {324, y + 44, 180, 24}),
                &QPushButton::clicked, this, &OptionsDialog::routeImportRequested);
    }
}

void OptionsDialog::buildPage1() {
    QGroupBox* page = pages_[1];
    boundCheck(page, opt::labelsShown, QStringLiteral("整理券番号自動表示機能を使用"),
               {12, 20, 400, 18});

    // Kept as a member because followRules() enables it only while opt::labelsShown is on, and
    // with it every control inside.
    labelFrame_ = frame(page, QStringLiteral("Frame3"), {}, {12, 40, 509, 116});
    label(labelFrame_, QStringLiteral("整理券番号のバックライトカラー(文字色)"), {8, 6, 300, 16});
    static const char* const kModes[3] = {"OFF：", "ON1：", "ON2："};
    for (int i = 0; i < 3; ++i) {
        const int x = 8 + 96 * i;
        label(labelFrame_, QString::fromUtf8(kModes[i]), {x, 24, 36, kFieldHeight});
        // The visible label is separate from the button, so the mode's text is passed as the
        // button's accessible name.
        boundColour(labelFrame_, *kCommand5[i], {x + 38, 24, 44, kFieldHeight},
                    QString::fromUtf8(kModes[i]));
    }
    QLabel* styleLabel =
        label(labelFrame_, QStringLiteral("整理券番号表示設定"), {8, 50, 120, kFieldHeight});
    caption(styleLabel, boundList(labelFrame_, opt::labelStyle, {128, 50, 260, kFieldHeight}, {}));
    boundCheck(labelFrame_, opt::labelZeroPad, QStringLiteral("数字が1桁の番号は頭に0を付け足す"),
               {8, 74, 400, 18});
    label(
        labelFrame_,
        QStringLiteral(
            "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
        {8, 94, 495, 16});

    QGroupBox* choices =
        frame(page, QStringLiteral("Frame4"), QStringLiteral("本体パネル"), {12, 160, 509, 112});
    // These two buttons decide whether the three picture frames below are seen at all; the rule is
    // in followRules().
    boundOption(choices, opt::pictureSetting, opt::PictureSetting::BuiltIn,
                QStringLiteral("内蔵しているパネルを自動で割り当てる"), {8, 18, 260, 18});
    boundOption(choices, opt::pictureSetting, opt::PictureSetting::PerMode,
                QStringLiteral("個別に設定する"), {280, 18, 200, 18});
    struct PictureFrame {
        const char* caption;
        const opt::ChoiceKey<opt::PictureSource>* source;
    };
    static constexpr PictureFrame kFrames[3] = {
        {"バックライトOFF時の画像：", &opt::offPictureSource},
        {"ON1の画像：", &opt::on1PictureSource},
        {"ON2の画像：", &opt::on2PictureSource}};
    for (int i = 0; i < 3; ++i) {
        const QString title = QString::fromUtf8(kFrames[i].caption);
        // A group box per mode keeps the exclusivity apart: radio buttons exclude only those with
        // the same parent, so choosing a source for ON1 leaves ON2's alone. The frames start at x
        // 8, 174 and 340; the last ends at 500 of the 509 available.
        QGroupBox* f = frame(choices, indexed("Frame6", i), title, {8 + 166 * i, 40, 160, 66});
        pictureFrames_[static_cast<size_t>(i)] = f;
        boundOption(f, *kFrames[i].source, opt::PictureSource::BuiltIn, QStringLiteral("内蔵"),
                    {6, 18, 50, 18});
        boundOption(f, *kFrames[i].source, opt::PictureSource::UserFile,
                    QStringLiteral("ユーザーパネル"), {58, 18, 98, 18});
        // The box has no label of its own, so the frame's title is its accessible name.
        boundText(f, *kSelectPanel[i], {6, 40, 118, kFieldHeight}, title);
        connect(button(f, indexed("Command6", i), QStringLiteral("..."),
                       {126, 40, kPickWidth, kFieldHeight}),
                &QPushButton::clicked, this, [this, i] { onPickPanelPicturePressed(i); });
    }

    QLabel* note =
        label(page,
              QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                             "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                             "逆に小さいパネルの場合は左上から表示され、余白部分はグレーになります"
                             "のでご注意ください。"),
              {12, 278, 509, 48}, true);
    note->setObjectName(QStringLiteral("lblPanelNote"));
    // A palette, not a style sheet: the sheet's own style would be made and
    // polished at the dialog's first opening.
    QPalette yellow = note->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
    note->setPalette(yellow);
    // A label does not paint its background by itself; without this the yellow in the palette
    // would not show.
    note->setAutoFillBackground(true);
    note->setMargin(2);
}

// Builds the digit colours with their preview, then the four rows of the information digits, whose
// lists stand inside the check boxes' captions. The rows fill infoCells_, and the box between them
// countFromZero_, both of which followRules() needs.
void OptionsDialog::buildPage2() {
    QGroupBox* page = pages_[2];
    QGroupBox* colours = frame(
        page, QStringLiteral("Frame5(0)"),
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        {12, 20, 509, 96});
    static const char* const kColours[3] = {"背景色：", "未発光時の文字色：", "発光時の文字色："};
    for (int i = 0; i < 3; ++i) {
        const int y = 20 + 24 * i;
        label(colours, QString::fromUtf8(kColours[i]), {12, y, 120, kFieldHeight});
        boundColour(colours, *kCommand8[i], {132, y, 44, kFieldHeight},
                    QString::fromUtf8(kColours[i]));
    }
    QLabel* previewLabel = label(colours, QStringLiteral("プレビュー"), {240, 20, 100, 16});
    previewDigits_ = new SevenSegmentGroup(colours);
    previewDigits_->setObjectName(QStringLiteral("K_Degit1"));
    previewDigits_->setSizeStep(0);
    previewDigits_->move(240, 40);
    // A fixed sample; its colours come from followRules(), which sets them at the start and after
    // each change.
    previewDigits_->setValue(QStringLiteral("123"));
    caption(previewLabel, previewDigits_);

    QWidget* f = frame(page, QStringLiteral("Frame5(1)"), QStringLiteral("情報用数字の設定"),
                       {12, 122, 509, 148});
    // Each check box's caption has gaps in which its lists stand.
    struct Piece {
        int list;  // -1: a text
        const char* text;
        int width;
    };
    // Lays one row out from left to right, moving x past each piece. The check box carries only
    // the text before the first gap, lists fill the gaps, and each later text becomes a
    // CaptionTail that clicks the same box. For a text piece the width field is ignored and the
    // text is measured instead.
    const auto row = [&](int check, const char* first, std::initializer_list<Piece> rest, int x,
                         int y) {
        // The full sentence without its gaps, so that a screen reader hears the whole caption on
        // the box and on each of its lists.
        QString whole = QString::fromUtf8(first);
        for (const Piece& p : rest)
            if (p.list < 0) whole += QString::fromUtf8(p.text);
        const QString firstText = QString::fromUtf8(first);
        // The extra 24 makes room for the check mark and its spacing beside the text.
        const int firstWidth = fontMetrics().horizontalAdvance(firstText) + 24;
        QCheckBox* c = boundCheck(f, *kCheck3[check], firstText, {x, y, firstWidth, 18});
        // Replaces the name boundCheck() gave, which was only the caption's first part.
        c->setAccessibleName(whole);
        x += firstWidth;
        QComboBox* last = nullptr;
        for (const Piece& p : rest) {
            if (p.list >= 0) {
                last = boundList(f, *kCombo4[p.list], {x, y - 1, p.width, kFieldHeight}, whole);
                // Stored under the list's number, not in the order of creation: the last row makes
                // list 4 before list 3.
                infoCells_[static_cast<size_t>(p.list)] = last;
                x += p.width + 4;
            } else {
                const QString t = QString::fromUtf8(p.text);
                const int w = fontMetrics().horizontalAdvance(t) + 4;
                // The tail holds a reference to the box; both are children of the same frame and
                // are deleted with it.
                auto* tail = new CaptionTail(t, *c, f);
                tail->setGeometry(x, y, w, 18);
                x += w + 2;
            }
        }
    };
    row(0, "停留所の順番（区間・個数）を、", {{0, nullptr, 56}, {-1, "コマ目に表示する。", 0}}, 12,
        22);
    // Indented under the first row because it refines that row's value; followRules() disables it
    // together with the row's list.
    countFromZero_ =
        boundCheck(f, opt::stopCountFromZero, QStringLiteral("0から数える"), {36, 46, 200, 18});
    row(1, "整理券番号を、", {{1, nullptr, 56}, {-1, "コマ目に表示する。", 0}}, 12, 70);
    row(2, "系統番号を、", {{2, nullptr, 56}, {-1, "コマ目に表示する。", 0}}, 12, 94);
    // The only row with two lists: the data column first, then the cell that shows it.
    row(3, "データの",
        {{4, nullptr, 62},
         {-1, "列目の値を、", 0},
         {3, nullptr, 56},
         {-1, "コマ目に表示する。", 0}},
        12, 118);

    label(page,
          QStringLiteral(
              "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
              "また、これら情報用数字は運賃の表示よりも優先されます。"),
          {12, 278, 509, 40}, true);
}

void OptionsDialog::buildPage3() {
    QGroupBox* page = pages_[3];
    static const char* const kColours[2] = {"背景色：", "文字色："};
    for (int i = 0; i < 2; ++i) {
        const int y = 28 + 28 * i;
        label(page, QString::fromUtf8(kColours[i]), {16, y, 120, kFieldHeight});
        boundColour(page, *kCommand9[i], {136, y, 44, kFieldHeight},
                    QString::fromUtf8(kColours[i]));
    }
    QLabel* l = label(page, QStringLiteral("フォントオプション："), {16, 92, 120, kFieldHeight});
    caption(l, boundList(page, opt::stripFont, {136, 92, 280, kFieldHeight}, {}));
    boundCheck(page, opt::stripBold, QStringLiteral("太字（表示の不具合はサポート対象外）"),
               {16, 124, 400, 18});
}

// Builds label, file box and pick button so that the row fills its parent, whose width must
// therefore be set already. In a frame 525 wide with x 198 and no label, the box is 525 - 198 - 28
// - 12 = 287 wide and the button ends at 517. The index must not be 2, whose key is null and is
// dereferenced here. Returns the file box so that a caller without a caption can name it.
QWidget* OptionsDialog::soundRow(QWidget* parent, int index, const QString& caption, int x, int y,
                                 int labelWidth) {
    QLabel* l =
        caption.isEmpty() ? nullptr : label(parent, caption, {x, y, labelWidth, kFieldHeight});
    const int boxLeft = x + labelWidth;
    const int boxWidth = parent->width() - boxLeft - kPickWidth - 12;
    QLineEdit* file =
        boundText(parent, *kSelectSound[index], {boxLeft, y, boxWidth, kFieldHeight}, caption);
    // The parameter named caption hides the helper function, hence the leading colons.
    if (l) ::caption(l, file);
    connect(button(parent, indexed("cmdSelectSound", index), QStringLiteral("..."),
                   {boxLeft + boxWidth + 4, y, kPickWidth, kFieldHeight}),
            &QPushButton::clicked, this, [this, index] { onPickSoundPressed(index); });
    return file;
}

void OptionsDialog::buildPage4() {
    QGroupBox* page = pages_[4];
    soundRow(page, 0, QStringLiteral("系統設定時のサウンド："), 10, 20, 140);
    soundRow(page, 1, QStringLiteral("リセット時のサウンド："), 10, 42, 140);

    static const char* const kFrameButtons[2] = {"放送前のサウンド...",
                                                 "送り・戻し時のサウンド..."};
    // Stepping first, as the page reads.
    auto* frameButtons = new QButtonGroup(page);
    for (int i : {1, 0}) {
        soundPageButtons_[static_cast<size_t>(i)] = pageButton(
            *frameButtons, page, indexed("Option5", i), QString::fromUtf8(kFrameButtons[i]),
            {i == 1 ? 10 : 176, 66, 162, 22}, [this, i] { showSoundFrame(i); });
    }
    // Both frames lie in the same rectangle, and showSoundFrame() shows one of them at a time.
    // They are created in the order of their buttons, so the Tab key follows the page.
    buildSoundFrame(1);
    buildSoundFrame(0);

    label(page,
          QStringLiteral(
              "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
              "あらかじめご了承ください。"),
          {10, 302, 513, 28}, true);
}

// Builds either sound frame from one layout: index 1 is the stepping sounds, 0 the sounds before
// an announcement. Only the texts, the keys and one additional line for the stepping column
// differ.
void OptionsDialog::buildSoundFrame(int index) {
    QGroupBox* page = pages_[4];
    const bool stepping = index == 1;
    QGroupBox* f = frame(page, indexed("Frame2", index),
                         stepping ? QStringLiteral("送り・戻し時のサウンド")
                                  : QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない"
                                                   "場合は以下の設定は意味を持ちません。"),
                         {4, 90, 525, 212});
    f->setAutoFillBackground(true);
    soundPages_[static_cast<size_t>(index)] = f;

    // The playback choice needs a box of its own: its radio buttons would otherwise share a parent
    // with the rule buttons below, and choosing one would clear the other.
    QGroupBox* how = frame(f, stepping ? QStringLiteral("Frame8") : QStringLiteral("Frame9"),
                           QStringLiteral("再生方法"), {8, 20, 509, 48});
    const auto& wait = stepping ? opt::steppingSoundWait : opt::announceSoundWait;
    boundOption(how, wait, opt::SoundWait::ToEnd,
                stepping ? QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)")
                         : QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                {8, 12, 490, 17});
    boundOption(how, wait, opt::SoundWait::NoWait,
                stepping ? QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)")
                         : QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"),
                {8, 29, 490, 17});

    const QString alwaysText = QStringLiteral("常に右記のサウンドを鳴らす");
    const auto& rule = stepping ? opt::steppingSoundRule : opt::announceSoundRule;
    boundOption(f, rule, opt::SoundRule::Always, alwaysText, {8, 70, 190, kFieldHeight});
    // Sound 7 or 3 is the one used under the "always" rule. Its row has no label, so the radio
    // button's caption becomes the file box's accessible name.
    soundRow(f, stepping ? 7 : 3, {}, 198, 70, 0)->setAccessibleName(alwaysText);
    boundOption(
        f, rule, opt::SoundRule::ByValue,
        stepping
            ? QStringLiteral(
                  "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                  "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）")
            : QStringLiteral(
                  "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                  "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
        {8, 94, 509, 30}, true);

    // For stepping, the column line takes y 126 and the three value rows follow at 148, 170 and
    // 192, the last ending exactly at the frame's height of 212. For announcements the rows start
    // at 126.
    int y = 126;
    if (stepping) {
        const int x = 28;
        QLabel* l = label(f, QStringLiteral("運賃データの"), {x, y, 78, kFieldHeight});
        caption(l, boundList(f, opt::steppingSoundColumn, {x + 78, y, 62, kFieldHeight}, {}));
        label(f, QStringLiteral("列目"), {x + 144, y, 30, kFieldHeight});
        label(f, QStringLiteral("のデータが、"), {x + 176, y, 90, kFieldHeight});
        y += 22;
    }
    static const char* const kValues[3] = {"「1」の場合", "「2」の場合", "「3」の場合"};
    // Values 1 to 3 map to consecutive sounds: 8, 9, 10 for stepping and 4, 5, 6 for
    // announcements.
    const int first = stepping ? 8 : 4;
    for (int v = 0; v < 3; ++v, y += 22)
        soundRow(f, first + v, QString::fromUtf8(kValues[v]), 28, y, 80);
}

void OptionsDialog::buildPage5() {
    QGroupBox* page = pages_[5];
    boundCheck(page, opt::ticketPreview, QStringLiteral("整理券プレビュー機能を使用する"),
               {12, 20, 400, 18});
    // Both frames stay empty until attachTicketPage(); followRules() hides them while the preview
    // option is off.
    ticketPluginFrame_ = frame(page, QStringLiteral("Frame10"),
                               QStringLiteral("整理券プラグイン設定"), {12, 42, 509, 176});
    ticketDateFrame_ = frame(
        page, QStringLiteral("Frame7"),
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
        {12, 222, 509, 104});
}

// ---- binding -------------------------------------------------------------

void OptionsDialog::follow(const opt::Key& key, std::function<void()> refresh) {
    // Runs before the move below empties refresh, and gives the control its starting state without
    // waiting for a change.
    refresh();
    // Appended, so one field may drive several refreshes; they run in the order they were added.
    followers_[key.field].push_back(std::move(refresh));
}

// Most fields need no rule and return at once. A refresh must not call follow(), which could grow
// the list while it is being walked.
void OptionsDialog::onOptionChanged(int field) {
    const auto it = followers_.constFind(field);
    if (it == followers_.constEnd()) return;
    for (const auto& refresh : *it) refresh();
}

// Like the other bound helpers, creates the control under its parent, which then owns it, and
// binds it to the model; the returned pointer is for further settings only.
QCheckBox* OptionsDialog::boundCheck(QWidget* parent, const opt::CheckKey& key,
                                     const QString& caption, QRect where) {
    auto* c = placed(new QCheckBox(caption, parent), where, caption);
    opt::bindCheckBox(*c, p_.options, key);
    return c;
}

// Binds a single radio button as a one-element choice. No QButtonGroup is passed, so the exclusion
// comes from Qt's rule for radio buttons under one parent. All options of a key must therefore
// share a parent, and two keys must not.
template <class E>
QRadioButton* OptionsDialog::boundOption(QWidget* parent, const opt::ChoiceKey<E>& key, E value,
                                         const QString& caption, QRect where, bool wrapped) {
    QRadioButton* r = placed(
        wrapped ? new WrappedRadioButton(caption, parent) : new QRadioButton(caption, parent),
        where, caption);
    // The buttons of one frame exclude each other, as the option's group does.
    opt::bindChoice(p_.options, key, {{r, value}});
    return r;
}

QComboBox* OptionsDialog::boundList(QWidget* parent, const opt::ListKey& key, QRect where,
                                    const QString& accessibleName) {
    auto* c = placed(new QComboBox(parent), where, accessibleName);
    c->setEditable(false);
    c->setMaxVisibleItems(20);
    opt::bindComboBox(*c, p_.options, key);
    return c;
}

// Reading, showing and storing the colour is the binder's work; the dialog only supplies
// chooseColour() as the question to ask. The callback captures the dialog, which as an ancestor
// outlives the button.
QPushButton* OptionsDialog::boundColour(QWidget* parent, const opt::ColourKey& key, QRect where,
                                        const QString& labelText) {
    auto* b = placed(new ColourButton(parent), where, labelText);
    b->setAutoDefault(false);
    opt::bindColourButton(*b, p_.options, key,
                          [this](uint32_t current) { return chooseColour(current); });
    return b;
}

QLineEdit* OptionsDialog::boundText(QWidget* parent, const opt::TextKey& key, QRect where,
                                    const QString& accessibleName) {
    auto* e = placed(new QLineEdit(parent), where, accessibleName);
    opt::bindLineEdit(*e, p_.options, key);
    return e;
}

void OptionsDialog::followRules() {
    // The stored refreshes capture o by reference after this function has returned. That holds
    // because o is itself a reference, so they refer to the model and not to a local.
    const OptionsModel& o = p_.options;
    // Any value but 0 counts as on, so a greyed box (2) also enables what depends on it.
    const auto on = [&o](const opt::CheckKey& key) { return o.value(key) != 0; };
    follow(opt::labelsShown, [this, on] { labelFrame_->setEnabled(on(opt::labelsShown)); });
    follow(opt::showStopInCell, [this, on] {
        infoCells_[0]->setEnabled(on(opt::showStopInCell));
        countFromZero_->setEnabled(on(opt::showStopInCell));
    });
    follow(opt::showTicketInCell,
           [this, on] { infoCells_[1]->setEnabled(on(opt::showTicketInCell)); });
    follow(opt::showRouteInCell,
           [this, on] { infoCells_[2]->setEnabled(on(opt::showRouteInCell)); });
    // This row has two lists: the cell at 3 and the data column at 4.
    follow(opt::showColumnInCell, [this, on] {
        infoCells_[3]->setEnabled(on(opt::showColumnInCell));
        infoCells_[4]->setEnabled(on(opt::showColumnInCell));
    });
    // The frames depend only on whether the built-in button is the one
    // selected, so its field is the one to follow.
    follow(opt::builtInPictures, [this, &o] {
        // Compared with "not built-in" rather than "per mode", so the frames are also open when
        // neither button is selected.
        const bool each = o.get(opt::pictureSetting) != opt::PictureSetting::BuiltIn;
        for (QGroupBox* f : pictureFrames_) {
            f->setEnabled(each);
            f->setVisible(each);
        }
    });
    // Sets all three colours whichever one changed, so the same function can follow each of the
    // three keys.
    const auto preview = [this, &o] {
        previewDigits_->setBackColor(o.get(opt::digitBackColour));
        previewDigits_->setUnlitColor(o.get(opt::digitUnlitColour));
        previewDigits_->setLitColor(o.get(opt::digitLitColour));
    };
    for (const opt::ColourKey* key :
         {&opt::digitBackColour, &opt::digitUnlitColour, &opt::digitLitColour})
        follow(*key, preview);
    follow(opt::ticketPreview, [this, on] {
        const bool shown = on(opt::ticketPreview);
        for (QGroupBox* f : {ticketPluginFrame_, ticketDateFrame_}) {
            f->setEnabled(shown);
            f->setVisible(shown);
        }
    });
}

// ---- handlers ------------------------------------------------------------

namespace {
// Only the page in front is shown, so the keyboard never reaches a page behind
// it. False for an index past the pages.
template <size_t N>
bool bringToFront(const std::array<QGroupBox*, N>& pages, const std::array<PageButton*, N>& buttons,
                  int index) {
    if (index < 0 || index >= static_cast<int>(N)) return false;
    const auto front = static_cast<size_t>(index);
    for (size_t i = 0; i < N; ++i) pages[i]->setVisible(i == front);
    pages[front]->raise();
    // When the page was changed from code, this raises toggled, which calls the show function
    // again for the same index. The inner call finds the button already checked, so no further
    // signal comes and the recursion ends there.
    buttons[front]->setChecked(true);
    return true;
}
}  // namespace

// An index out of range leaves both the visible page and frontPage_ as they were.
void OptionsDialog::showPage(int index) {
    if (bringToFront(pages_, pageButtons_, index)) frontPage_ = index;
}

void OptionsDialog::showSoundFrame(int index) {
    if (bringToFront(soundPages_, soundPageButtons_, index)) frontSoundFrame_ = index;
}

QString OptionsDialog::pickFolder(const QString& initial) {
    return p_.pickers.askFolder(this, QStringLiteral("フォルダーを選択してください"), initial);
}

std::optional<uint32_t> OptionsDialog::chooseColour(uint32_t current) {
    // The picker may change the custom colours whatever it returns.
    OptionsModel::CustomColours custom = p_.options.customColours();
    // A result of 0 means no colour was chosen. Otherwise the value of current after the call is
    // what goes back to the caller.
    const int chosen = p_.pickers.askColour(this, current, custom);
    // Stored before the result is looked at, so custom colours are kept even when the choice is
    // cancelled.
    p_.options.setCustomColours(custom);
    if (chosen == 0) return std::nullopt;
    return current;
}

// Reaches the same chooseColour() as a click on a bound button, for callers that know the button
// only by its index.
void OptionsDialog::pickColour(const opt::ColourKey& key) {
    if (const std::optional<uint32_t> colour = chooseColour(p_.options.get(key)))
        p_.options.set(key, *colour);
}

// Like the other indexed handlers, ignores an index outside its array, so the key table is never
// read past its end.
void OptionsDialog::onLabelColourPressed(int index) {
    if (index >= 0 && index <= 2) pickColour(*kCommand5[index]);
}

void OptionsDialog::onDigitColourPressed(int index) {
    if (index >= 0 && index <= 2) pickColour(*kCommand8[index]);
}

void OptionsDialog::onStripColourPressed(int index) {
    if (index >= 0 && index <= 1) pickColour(*kCommand9[index]);
}

void OptionsDialog::onPickFolderPressed(int index) {
    if (index < 0 || index > 1) return;
    // The picker opens at the folder typed in the box.
    const QString folder = pickFolder(p_.options.get(*kText2[index]));
    // An empty answer keeps the old folder; a new one goes into the model, and the bound text box
    // follows.
    if (!folder.isEmpty()) p_.options.set(*kText2[index], folder);
}

// Uses the path as it stands in the box at that moment, since typing goes into the model letter by
// letter.
void OptionsDialog::onOpenFolderPressed(int index) {
    if (index < 0 || index > 1) return;
    p_.folders.openFolder(this, p_.options.get(*kText2[index]));
}

void OptionsDialog::onPickSoundPressed(int index) {
    // Index 2 is within the range but has a null key, so the pointer is tested as well.
    if (index < 0 || index > 10 || !kSelectSound[index]) return;
    const QString file =
        p_.pickers.askFile(this, 0, soundFilter(), QString(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty()) p_.options.set(*kSelectSound[index], file);
}

void OptionsDialog::onPickPanelPicturePressed(int index) {
    if (index < 0 || index > 2) return;
    const QString file =
        p_.pickers.askFile(this, 0, pictureFilter(), QString(), QStringLiteral("パネル画像の選択"));
    // Only the path is stored here; the board gets it when the options are applied.
    if (!file.isEmpty()) p_.options.set(*kSelectPanel[index], file);
}

void OptionsDialog::applyOptions() {
    ApplyOptions::applyOptions(p_.options, p_.board, p_.backlight);
}

void OptionsDialog::refreshBacklight() { ApplyOptions::refreshBacklight(p_.backlight); }

// Applies before accepting, so that when showModal() returns to its caller the board and the
// backlight already match the options.
void OptionsDialog::onOkPressed() {
    applyOptions();
    accept();
}

// Blocks in exec() until the dialog is ended. With no owner the dialog simply opens without a
// transient parent.
void OptionsDialog::showModal(QWidget* owner) {
    setWindowModality(Qt::ApplicationModal);
    // Not a child of the owner, which is disabled while the dialog is open; a
    // transient window of it, so that the dialog has no task bar entry.
    if (owner) {
        // Called for its effect: it creates the native window, without which windowHandle() would
        // be null before the first showing.
        winId();
        if (QWindow* w = windowHandle()) w->setTransientParent(owner->window()->windowHandle());
    }
    exec();
}

// Undoes minimising. The base class handles the event first; every other change, including
// restoring the window, returns early.
void OptionsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // Left to the next turn of the event loop, so the state is not changed again from inside its
    // own change event. The dialog may have been closed by then, hence the visibility test.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        // Clears only the minimised bit and keeps any other window state.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
}

// A close request from the window manager, or a call to close(), ends here and leaves the dialog
// open.
void OptionsDialog::closeEvent(QCloseEvent* event) {
    // OK is the only way out.
    event->ignore();
}
