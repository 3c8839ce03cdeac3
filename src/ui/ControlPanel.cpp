/*
 * Builds the operator's panel from Qt widgets at fixed pixel positions and keeps it in step with
 * an Operation it holds by reference. Control runs in a loop: a click or a watched key reaches a
 * handler, the handler calls the operation, and the operation's state signals a change that one of
 * the show methods draws. The build steps must run before the state is connected and drawn,
 * because the show methods use the widget pointers those steps store. Closing asks first and then
 * runs the operation's quit steps with the panel's own two added; quitWithoutAsking leaves out the
 * question.
 */
#include "ui/ControlPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "core/Operation.h"
#include "core/PanelPorts.h"
#include "core/QuitSequence.h"
#include "ui/BacklightFrame.h"
#include "ui/PanelFrame.h"
#include "ui/PanelLook.h"
#include "ui/RideControls.h"

namespace {
using Target = KeyboardShortcuts::Target;

// The announcement group's caption: whether speech is available.
QString announcementCaption(bool speechAvailable) {
    return speechAvailable ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可");
}

// Sizes are fractional points, such as 14.25 for the displays and 15.75 for the digits, so they go
// through setPointSizeF; the integer setter would lose the fraction.
QFont face(const QString& family, double points, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The entry panels, the announcement group and the backlight row show their
// captions in the desktop's own typeface, not the panel's.
void keepDesktopFace(QWidget* w) { w->setFont(QApplication::font()); }

// The keys lose a 2-pixel margin and get rounded corners: the rounded
// rectangle (2, 2)-(28, 25) with 2 x 2 corner ellipses.
QRegion roundedKeyRegion() {
    // QRegion takes a width and a height, so this covers x 2 to 27 and y 2 to 24 of a 30 x 26 key.
    // The four pixels removed below are the corners of exactly that area; a change of the size
    // here has to move them too.
    QRegion r(2, 2, 26, 23);
    for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
        r -= QRegion(corner.x(), corner.y(), 1, 1);
    return r;
}

// A caption; a boxed one has a thin grey box around it.
enum class Box { None, Grey };

// The parent owns the label. The defaults give left-aligned text without a box, so a caller names
// an alignment only for centred or right-aligned text, or to reach the box argument behind it.
QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect where,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, Box box = Box::None) {
    QLabel* l = box == Box::Grey ? new BoxedLabel(parent) : new QLabel(parent);
    l->setText(text);
    l->setObjectName(name);
    l->setGeometry(where);
    l->setAlignment(align);
    return l;
}

// The kind reaches PanelButton at construction. The caller connects the click, as the handlers
// differ in what they capture.
QPushButton* button(QWidget* parent, const QString& name, const QString& text, QRect where,
                    PanelButton::Kind kind = PanelButton::Kind::Plain) {
    auto* b = new PanelButton(text, parent, kind);
    b->setObjectName(name);
    b->setGeometry(where);
    return b;
}

// The keypad's displays: orange, enabled or not.
void setDisplayColour(QLabel* label) {
    // QPalette::All writes the active, inactive and disabled groups together, so the digits keep
    // their orange when showControls disables the panel around them.
    QPalette p = label->palette();
    p.setColor(QPalette::All, QPalette::WindowText, QColor(0xFF, 0x80, 0x00));
    label->setPalette(p);
}

// Makes one wheel of digits 0 to 9 with nothing selected. The caller connects itemSelectionChanged
// after this returns, so the clearing at the end does not count as an operator's change.
QListWidget* digitList(QWidget* parent, const QString& name, QRect where) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setGeometry(where);
    // One item fills the list's view, so exactly one digit shows at a time.
    const int itemHeight = where.height() - 2;
    // The row number equals the digit. For a list 21 pixels high each item is 19 high; the width
    // of 0 in the hint leaves only the height to matter.
    for (int d = 0; d <= 9; ++d) {
        auto* item = new QListWidgetItem(QString::number(d), l);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(0, itemHeight));
    }
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    l->setCurrentRow(-1);
    l->clearSelection();
    panel_look::setDigitListLook(l);
    return l;
}

// An untouched list yields an empty string, which stays distinct from a chosen "0".
QString selectedDigit(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}
}  // namespace

// The ports are moved into p_ first and op_ is then bound from p_, so p_ has to stay declared
// ahead of op_ in the class. The operation must outlive the panel, since the destructor still
// calls it.
ControlPanel::ControlPanel(ControlPanelPorts ports, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      p_(std::move(ports)),
      op_(p_.operation) {
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    setFixedSize(kWidth, kHeight);
    setFont(face(QStringLiteral("IPAPGothic"), 9));
    // The controls' look stays on their own surface, so that the preview
    // area beside it keeps the standard look.
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("surface"));
    // The surface keeps the closed width of 353 even when the panel widens to 594 for the preview,
    // so the dark look ends where the preview area begins.
    surface_->setGeometry(0, 0, kWidth, kHeight);
    panel_look::setDarkSurface(surface_);

    // The list panel lies under the keypad panel, which shows at the first start.
    buildListPanel();
    buildKeypadPanel();
    buildRightSide();
    buildPreviewToggle();
    buildTapeGroup();
    ride_ = new RideControls(surface_);
    ride_->setGeometry(4, kHeight - kRideRowHeight, kWidth - 8, RideControls::kHeight);
    // Both calls go through pointers and captions that the build steps stored, so they follow all
    // of them. The accessible names also take in the buttons of the ride row just created.
    setTooltips();
    setAccessibleNames();

    // The operation holds a pointer to this panel from here on; the destructor takes it back.
    op_.setMessageOwner(this);
    const OperationState& state = op_.state();
    connect(&state, &OperationState::entryChanged, this, &ControlPanel::showEntry);
    connect(&state, &OperationState::controlsChanged, this, &ControlPanel::showControls);
    connect(&state, &OperationState::announcementsChanged, this, &ControlPanel::showAnnouncements);
    connect(&state, &OperationState::lateNightChanged, this, &ControlPanel::showLateNight);
    connect(&state, &OperationState::previewOpenChanged, this, &ControlPanel::showPreview);
    connect(&op_.board(), &BoardState::scrollChanged, this, &ControlPanel::showScroll);
    // The signals report later changes only, so the state as it stands now is drawn once by hand.
    // The connections come first, so that no change can fall between the two.
    showControls();
    showAnnouncements();
    showScroll();
    showLateNight();
    showPreview();

    // The filter sits on the application, so keys are seen whichever widget has the focus; the
    // list given here limits it to this window until watchKeysOf adds others. The callback
    // captures the panel, which is why the destructor removes the filter.
    shortcuts_ = new KeyboardShortcuts(
        {this}, [this](Target t) { actOnKey(t); }, this);
    qApp->installEventFilter(shortcuts_);

    onLoad();
}

ControlPanel::~ControlPanel() {
    // The shortcuts object is a child and is deleted only in the base class destructor, when the
    // panel's own members are already gone. Taking the filter out first keeps a late event from
    // calling actOnKey on a half-destroyed panel.
    qApp->removeEventFilter(shortcuts_);
    op_.setMessageOwner(nullptr);
}

void ControlPanel::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void ControlPanel::watchKeysOf(QWidget* window) { shortcuts_->addWindow(window); }

// Both entry panels get the same rectangle and lie on top of each other, so stacking order alone
// decides which one is seen. The index is 0 for the lists and 1 for the keypad, and it is also the
// value that frontPanel and the reset handler use.
PanelFrame* ControlPanel::addEntryPanel(int index) {
    auto* f = new PanelFrame(surface_);
    f->setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    f->setGeometry(0, 0, 133, kEntryHeight);
    entryPanels_[static_cast<size_t>(index)] = f;
    keepDesktopFace(f);
    connect(f, &PanelFrame::backgroundDoubleClicked, this,
            [this, index] { onPanelDoubleClicked(index); });
    return f;
}

// Called last, so that the button keeps its place at the end of the panel's tab order.
void ControlPanel::addResetButton(int index) {
    // The panel must already be in entryPanels_, so addEntryPanel comes before this for the same
    // index.
    QPushButton* b =
        button(entryPanels_[static_cast<size_t>(index)], QStringLiteral("Command1(%1)").arg(index),
               QStringLiteral("リセット"), {23, 142, 86, 26});
    resetButtons_[static_cast<size_t>(index)] = b;
    connect(b, &QPushButton::clicked, this, [this, index] { onResetPressed(index); });
}

void ControlPanel::buildKeypadPanel() {
    PanelFrame* f = addEntryPanel(1);

    label(f, QStringLiteral("Label9"), {}, {6, 6, 121, 26}, Qt::AlignLeft | Qt::AlignVCenter,
          Box::Grey);
    const QFont displayFace = face(QStringLiteral("IPAGothic"), 14.25);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The middle label holds a fixed dash; showEntry writes only displays 0 and 2, the route and
    // the section.
    entryDisplays_[0] = label(f, QStringLiteral("Label2(0)"), {}, {10, 9, 62, 20}, right);
    entryDisplays_[1] = label(f, QStringLiteral("Label2(1)"), QStringLiteral("-"), {72, 9, 12, 20},
                              Qt::AlignCenter);
    entryDisplays_[2] = label(f, QStringLiteral("Label2(2)"), {}, {84, 9, 38, 20}, right);
    for (QLabel* l : entryDisplays_) {
        l->setFont(displayFace);
        setDisplayColour(l);
    }

    // 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間
    static constexpr int kLayout[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};
    const QFont digitFace = face(QStringLiteral("IPAPGothic"), 15.75, true);
    // Position follows from row and column: key 5 is at row 1, column 1, so it stands at x 21 + 30
    // = 51 and y 36 + 26 = 62. The 30 x 26 size is what roundedKeyRegion is cut for.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int k = kLayout[r][c];
            // The layout's 10 and 11 have to equal kRouteKey and kSectionKey; otherwise those keys
            // would show their number instead of a caption.
            const QString text = k == RouteEntry::kRouteKey     ? QStringLiteral("系統")
                                 : k == RouteEntry::kSectionKey ? QStringLiteral("区間")
                                                                : QString::number(k);
            auto* b = button(f, QStringLiteral("CommandButton1(%1)").arg(k), text,
                             {21 + 30 * c, 36 + 26 * r, 30, 26},
                             k <= 9 ? PanelButton::Kind::Digit : PanelButton::Kind::Mode);
            if (k <= 9) b->setFont(digitFace);
            // Stored by key number, not by place on the panel, so tooltips and shortcuts find a
            // key without knowing the layout.
            keys_[static_cast<size_t>(k)] = b;
            connect(b, &QPushButton::clicked, this, [this, k] { onKeyPressed(k); });
        }
    }

    addResetButton(1);
}

// The lists only hold a choice; nothing is sent to the operation as a route until the reset button
// reads all eight of them.
void ControlPanel::buildListPanel() {
    PanelFrame* f = addEntryPanel(0);

    label(f, QStringLiteral("Label5"), QStringLiteral("系統設定"), {4, 3, 125, 16},
          Qt::AlignCenter);
    // The caption is kept because setAccessibleNames gives its text to each of the five lists
    // below it.
    routeListCaption_ =
        label(f, QStringLiteral("Label6"), QStringLiteral("系　統"), {4, 21, 125, 14});
    for (int i = 0; i < 5; ++i) {
        routeDigits_[static_cast<size_t>(i)] =
            digitList(f, QStringLiteral("List2(%1)").arg(i), {4 + 25 * i, 37, 25, 21});
        // A change by mouse or keyboard sounds, once.
        connect(routeDigits_[static_cast<size_t>(i)], &QListWidget::itemSelectionChanged, this,
                [this] { op_.routeListClicked(); });
    }
    // A plain QWidget draws no background of its own accord, so the 3-pixel dividing line needs
    // both the black palette and autoFillBackground.
    auto* picture = new QWidget(f);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(4, 63, 125, 3);
    QPalette black = picture->palette();
    black.setColor(QPalette::Window, Qt::black);
    picture->setPalette(black);
    picture->setAutoFillBackground(true);
    sectionListCaption_ =
        label(f, QStringLiteral("Label7"), QStringLiteral("区間"), {4, 70, 125, 14});
    for (int i = 0; i < 3; ++i) {
        sectionDigits_[static_cast<size_t>(i)] =
            digitList(f, QStringLiteral("List3(%1)").arg(i), {4 + 25 * i, 86, 25, 21});
        connect(sectionDigits_[static_cast<size_t>(i)], &QListWidget::itemSelectionChanged, this,
                [this] { op_.sectionListClicked(); });
    }

    addResetButton(0);
}

void ControlPanel::buildRightSide() {
    const QFont dataFace = face(QStringLiteral("IPAPGothic"), 12, true);
    stepButtons_[0] = button(surface_, QStringLiteral("Command2(0)"), QStringLiteral("データ戻し"),
                             {137, 4, 92, 56}, PanelButton::Kind::Data);
    stepButtons_[1] = button(surface_, QStringLiteral("Command2(1)"), QStringLiteral("データ送り"),
                             {233, 4, 92, 56}, PanelButton::Kind::Data);
    for (int i = 0; i < 2; ++i) {
        QPushButton* b = stepButtons_[static_cast<size_t>(i)];
        b->setFont(dataFace);
        // Disabled until showControls asks the state; the constructor does that before the panel
        // can be shown.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] { onStepPressed(i); });
    }

    displayClear_ =
        button(surface_, QStringLiteral("Check1"), QStringLiteral("表示消去"), {137, 64, 68, 24});
    displayClear_->setCheckable(true);
    displayClear_->setEnabled(false);
    // Connected to toggled rather than clicked, so a change of the check state from code reaches
    // the operation as well.
    connect(displayClear_, &QPushButton::toggled, this, [this] { onDisplayClearToggled(); });

    QPushButton* settings =
        button(surface_, QStringLiteral("Command4"), QStringLiteral("設定..."), {209, 64, 68, 24});
    // Without an options callback there is nothing to open, so the button stays grey.
    settings->setEnabled(static_cast<bool>(p_.openOptions));
    // Goes through whenIdle, so the dialog does not open in the middle of work such as the lamp
    // test; closeEvent waits in the same way.
    connect(settings, &QPushButton::clicked, this,
            [this] { op_.whenIdle([this] { onSettingsPressed(); }); });
    QPushButton* version =
        button(surface_, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), {281, 64, 68, 24});
    connect(version, &QPushButton::clicked, this,
            [this] { op_.whenIdle([this] { onVersionPressed(); }); });

    auto* frame = new QFrame(surface_);
    frame->setObjectName(QStringLiteral("Frame6"));
    frame->setGeometry(137, 92, 212, 77);
    scrollFrame_ = frame;
    struct Slider {
        const char* caption;
        int leftEnd, rightEnd;
    };
    static constexpr Slider kSliders[2] = {
        {"ｽｸﾛｰﾙ速度", BoardState::kMaxScrollSpeed, BoardState::kMinScrollSpeed},
        {"ｽｸﾛｰﾙ間隔", BoardState::kMaxScrollStartWait, BoardState::kMinScrollStartWait}};
    for (int i = 0; i < 2; ++i) {
        const auto s = static_cast<size_t>(i);
        const int y = 6 + 22 * i;
        scrollCaptions_[s] = label(frame, QStringLiteral("Label3(%1)").arg(i),
                                   QString::fromUtf8(kSliders[i].caption), {4, y, 60, 16});
        auto* bar = new QSlider(Qt::Horizontal, frame);
        bar->setObjectName(QStringLiteral("HScroll1(%1)").arg(i));
        bar->setGeometry(66, y, 104, 16);
        // The left end is the larger value.
        bar->setRange(kSliders[i].rightEnd, kSliders[i].leftEnd);
        // QSlider puts its minimum at the left, and setRange wants the smaller number first.
        // Inverting the appearance moves the maximum to the left while value() still returns the
        // real speed or wait, so no handler has to convert.
        bar->setInvertedAppearance(true);
        bar->setSingleStep(1);
        bar->setPageStep(i == 0 ? 100 : 250);
        scrollSliders_[s] = bar;
        scrollValues_[s] = label(frame, QStringLiteral("Label1(%1)").arg(i), {}, {174, y, 34, 16},
                                 Qt::AlignRight | Qt::AlignVCenter, Box::Grey);
        // Connected after setRange, which can itself move the value and emit valueChanged.
        // Connected earlier, building the panel would write the slider's starting value into the
        // operation, and the handler reads both sliders, of which the second might not exist yet.
        connect(bar, &QSlider::valueChanged, this, [this, i] { onScrollChanged(i); });
    }
    lateNight_ = new QCheckBox(QStringLiteral("深夜料金"), frame);
    lateNight_->setObjectName(QStringLiteral("Check2"));
    lateNight_->setGeometry(4, 52, 100, 20);
    // The check mark takes the caption's white: on a dark box it shows.
    QPalette dark = lateNight_->palette();
    dark.setColor(QPalette::Base, Qt::black);
    lateNight_->setPalette(dark);
    connect(lateNight_, &QCheckBox::stateChanged, this, &ControlPanel::onLateNightToggled);

    auto* backlight = new BacklightFrame(surface_);
    keepDesktopFace(backlight);
    backlight->setGeometry(4, kEntryHeight + kTapeRowHeight, kWidth - 8, BacklightFrame::kHeight);
    backlightButtons_ = backlight->buttons();
    connect(backlight, &BacklightFrame::clicked, this,
            [this](int i) { onBacklightPressed(static_cast<int16_t>(i)); });
    // The row follows the backlight mode directly, without a show method of the panel: the current
    // mode is drawn once and later changes arrive by signal.
    BacklightMode& mode = op_.board().backlight();
    backlight->showMode(mode.mode());
    connect(&mode, &BacklightMode::modeChanged, backlight, &BacklightFrame::showMode);
}

// What a person reads on each control: its caption, or its label's text.
void ControlPanel::setAccessibleNames() {
    // findChildren searches the whole tree, so buttons inside the backlight row, the ride row and
    // an adopted preview area are named too. A name already set is left alone.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->accessibleName().isEmpty()) b->setAccessibleName(b->text());
    for (size_t i = 0; i < routeDigits_.size(); ++i) {
        routeDigits_[i]->setAccessibleName(routeListCaption_->text());
        // The digit position counts from 1: index 0 is read out as "1桁目". Together with the
        // caption it tells apart lists that otherwise have the same name.
        routeDigits_[i]->setAccessibleDescription(QStringLiteral("%1桁目").arg(i + 1));
    }
    for (size_t i = 0; i < sectionDigits_.size(); ++i) {
        sectionDigits_[i]->setAccessibleName(sectionListCaption_->text());
        sectionDigits_[i]->setAccessibleDescription(QStringLiteral("%1桁目").arg(i + 1));
    }
    for (size_t i = 0; i < scrollSliders_.size(); ++i) {
        scrollSliders_[i]->setAccessibleName(scrollCaptions_[i]->text());
        scrollCaptions_[i]->setBuddy(scrollSliders_[i]);
    }
}

// Uses clicked, which setChecked does not emit, so showPreview can set the button without calling
// the operation again.
void ControlPanel::buildPreviewToggle() {
    previewToggle_ =
        button(surface_, QStringLiteral("Check4"), QStringLiteral(">>"), {329, 3, 22, 20});
    previewToggle_->setCheckable(true);
    previewToggle_->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    connect(previewToggle_, &QPushButton::clicked, this, [this] { onPreviewToggled(); });
    if (QWidget* area = p_.previewArea) {
        // The panel becomes the owner. The parent is the panel itself and not the dark surface, so
        // the preview keeps the standard look.
        area->setParent(this);
        // Begins at x 353, just outside the closed panel, and is 594 - 353 = 241 wide. It can
        // therefore stay shown all the time; the panel's width alone uncovers or hides it. The
        // show call is needed because setParent hides a widget.
        area->setGeometry(kWidth, 0, kOpenWidth - kWidth, height());
        area->show();
    }
}

// Qt has flipped the check state before clicked arrives, so isChecked is the state now wanted. The
// drawing waits for previewOpenChanged.
void ControlPanel::onPreviewToggled() { op_.setPreviewOpen(previewToggle_->isChecked()); }

void ControlPanel::showPreview() {
    const bool open = op_.state().previewOpen();
    previewToggle_->setChecked(open);
    // The fixed size is replaced as a whole, since a plain resize could not leave the old fixed
    // width. The height is carried over unchanged.
    setFixedSize(open ? kOpenWidth : kWidth, height());
    previewToggle_->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    previewToggle_->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                                    : QStringLiteral("整理券プレビューを開きます"));
}

void ControlPanel::buildTapeGroup() {
    auto* g = new PanelGroupBox(announcementCaption(false), surface_);
    g->setObjectName(QStringLiteral("grpK_Tape"));
    g->setGeometry(4, kEntryHeight + 2, kWidth - 8, kTapeRowHeight - 6);
    keepDesktopFace(g);
    announcements_ = g;
    struct Key {
        const char* name;
        const char* caption;
        void (ControlPanel::*click)();
    };
    // In the order of AnnounceKey.
    static constexpr Key kKeys[kAnnounceKeyCount] = {
        {"cmdTapeBack", "戻し", &ControlPanel::onAnnounceBackPressed},
        {"cmdTapeNext", "送り", &ControlPanel::onAnnounceNextPressed},
        {"cmdTapeStop", "■", &ControlPanel::onAnnounceStopPressed},
        {"cmdTapeSet", "調整", &ControlPanel::onVoiceSettingsPressed},
    };
    // Shares the width left by the margins and three gaps of 6: the group is 345 wide, so (345 -
    // 10 - 18) / 4 gives 79, and the keys start at 5, 90, 175 and 260.
    const int w = (g->width() - 10 - 3 * 6) / 4;
    for (size_t i = 0; i < kAnnounceKeyCount; ++i) {
        QPushButton* b =
            button(g, QLatin1String(kKeys[i].name), QString::fromUtf8(kKeys[i].caption),
                   {5 + int(i) * (w + 6), 12, w, 24});
        b->setEnabled(false);
        // The handler comes from the same table row as the caption. Since tooltips and shortcuts
        // index announceKeys_ by AnnounceKey, moving a row without moving its enumerator would
        // give a key another key's shortcut.
        connect(b, &QPushButton::clicked, this, kKeys[i].click);
        announceKeys_[i] = b;
    }
}

void ControlPanel::showAnnouncements() {
    const OperationState& s = op_.state();
    announcements_->setTitle(announcementCaption(s.speechAvailable()));
    // Two separate conditions: in a disabled group a key stays disabled even after
    // setEnabled(true), so a key takes clicks only when both allow it.
    announcements_->setEnabled(s.announcementsEnabled());
    for (QPushButton* b : announceKeys_) b->setEnabled(s.announceButtonsEnabled());
}

void ControlPanel::showControls() {
    const OperationState& s = op_.state();
    // Disabling a frame disables everything inside it, so the digit keys, lists, reset buttons and
    // sliders need no call of their own. actOnKey relies on this when it asks a button whether it
    // is enabled.
    for (PanelFrame* f : entryPanels_) f->setEnabled(s.entryEnabled());
    scrollFrame_->setEnabled(s.entryEnabled());
    for (QPushButton* b : stepButtons_) b->setEnabled(s.stepEnabled());
    displayClear_->setEnabled(s.displayClearEnabled());
}

void ControlPanel::showEntry() {
    const OperationState& s = op_.state();
    // These are the keypad's displays; the lists are not moved to match the entry.
    entryDisplays_[0]->setText(s.routeDisplay());
    entryDisplays_[2]->setText(s.sectionDisplay());
    // The panel not in front goes to the back.
    entryPanels_[static_cast<size_t>(1 - s.frontPanel())]->lower();
}

// The names come from KeyboardShortcuts, so a tooltip shows the keys that really work. The
// arithmetic here needs the digit targets, and the three backlight targets, to be consecutive and
// in order.
void ControlPanel::setTooltips() {
    for (int k = 0; k < kKeyCount; ++k) {
        const Target t = k <= 9 ? static_cast<Target>(static_cast<int>(Target::Digit0) + k)
                         : k == RouteEntry::kRouteKey ? Target::RouteKey
                                                      : Target::SectionKey;
        keys_[static_cast<size_t>(k)]->setToolTip(KeyboardShortcuts::keyNames(t));
    }
    for (QPushButton* b : resetButtons_) b->setToolTip(KeyboardShortcuts::keyNames(Target::Reset));
    stepButtons_[0]->setToolTip(KeyboardShortcuts::keyNames(Target::Back));
    stepButtons_[1]->setToolTip(KeyboardShortcuts::keyNames(Target::Forward));
    announceKeys_[AnnounceNext]->setToolTip(KeyboardShortcuts::keyNames(Target::AnnounceNext));
    announceKeys_[AnnounceBack]->setToolTip(KeyboardShortcuts::keyNames(Target::AnnounceBack));
    announceKeys_[AnnounceStop]->setToolTip(KeyboardShortcuts::keyNames(Target::AnnounceStop));
    displayClear_->setToolTip(KeyboardShortcuts::keyNames(Target::DisplayClear));
    for (size_t i = 0; i < backlightButtons_.size(); ++i)
        backlightButtons_[i]->setToolTip(KeyboardShortcuts::keyNames(
            static_cast<Target>(static_cast<int>(Target::BacklightOff) + int(i))));
}

void ControlPanel::onLoad() {
    p_.board.setCaption(QStringLiteral("ミルネア - 型番:") + p_.services.app.executableName());
    const QRegion shape = roundedKeyRegion();
    // A mask cuts off clicks as well as drawing, so a press on the margin between two keys hits
    // neither.
    for (QPushButton* key : keys_) key->setMask(shape);
    // Comes after the connections of the constructor, so a change in the announcement state that
    // this causes is drawn.
    op_.startSpeech();
}

void ControlPanel::closeEvent(QCloseEvent* event) {
    // The close is put off, not dropped: once the operation is idle, close() comes through here
    // again and only then asks the question.
    if (op_.lampTestRunning()) {
        event->ignore();
        op_.whenIdle([this] { close(); });
        return;
    }
    if (!confirmQuit(this, p_.services.messages)) {
        event->ignore();
        return;
    }
    // The steps run before the event is accepted, while the panel and its controls still exist.
    runQuit();
    event->accept();
}

void ControlPanel::quitWithoutAsking() {
    // Hides the panel rather than closing it, because close() would go through closeEvent and ask
    // the question after all.
    op_.whenIdle([this] {
        runQuit();
        hide();
    });
}

void ControlPanel::runQuit() {
    // The operation supplies its own steps, and the panel adds the two that come from its ports.
    // Either may be empty.
    QuitSteps steps = op_.quitSteps();
    steps.saveSettings = p_.saveSettings;
    steps.endProgram = p_.endProgram;
    runQuitSteps(steps);
}

void ControlPanel::onBacklightPressed(int16_t index) { op_.switchBacklight(index); }

bool ControlPanel::backlightSelected(int index) const {
    return op_.board().backlight().backlightSelected(index);
}

RouteEntry& ControlPanel::entry() { return op_.entry(); }

const RouteEntry& ControlPanel::entry() const { return op_.entry(); }

bool ControlPanel::lateNight() const { return op_.state().lateNight(); }

void ControlPanel::onKeyPressed(int index) { op_.pressKey(index); }

void ControlPanel::onResetPressed(int index) {
    // On the keypad panel the operation already has the digits, because every key press went to
    // it. The lists must be read here.
    if (index != 0) {
        op_.setRouteFromKeypad();
        return;
    }
    // The lists as they stand at the press.
    QStringList route, section;
    // Places without a choice stay in as empty strings: with only the last two lists set to 1 and
    // 2, route is "", "", "", "1", "2". joinSelected therefore always gets five parts for the
    // route and three for the section.
    for (const QListWidget* l : routeDigits_) route << selectedDigit(l);
    for (const QListWidget* l : sectionDigits_) section << selectedDigit(l);
    op_.setRoute(RouteEntry::joinSelected(route), RouteEntry::joinSelected(section));
}

void ControlPanel::onStepPressed(int index) {
    // The handler is public and takes a plain int, so other values are dropped before the cast to
    // Direction.
    if (index == Stepping::Back || index == Stepping::Forward)
        op_.step(static_cast<Stepping::Direction>(index));
}

void ControlPanel::onPanelDoubleClicked(int index) { op_.sendPanelBack(index); }

void ControlPanel::onDisplayClearToggled() { op_.setDisplayCleared(displayClear_->isChecked()); }

void ControlPanel::onScrollChanged(int index) {
    if (index < 0 || index > 1) return;
    // Either slider sends both values, as the operation takes them as a pair. The number beside
    // the slider is not written here; it follows from scrollChanged through showScroll.
    op_.setScroll(static_cast<int16_t>(scrollSliders_[0]->value()),
                  static_cast<int32_t>(scrollSliders_[1]->value()));
}

void ControlPanel::showScroll() {
    const BoardState& board = op_.board();
    const int values[2] = {board.scrollSpeed(), board.scrollStartWait()};
    for (size_t i = 0; i < 2; ++i) {
        // Drawn, not touched: the operation has the value already.
        const QSignalBlocker quiet(scrollSliders_[i]);
        // With its signals live, setting the first slider would run onScrollChanged at once and
        // send the new speed together with the second slider's old wait, overwriting a wait that
        // had changed at the same time.
        scrollSliders_[i]->setValue(values[i]);
        scrollValues_[i]->setText(QString::number(values[i]));
    }
}

// The box keeps its own way through its states (a greyed box's click takes
// it to checked); the operation keeps the state reached.
void ControlPanel::onLateNightToggled() {
    using Toggle = OperationState::Toggle;
    // Also runs when showLateNight sets the box from code. The operation then gets back the state
    // it already has, and the comparison in showLateNight ends the round.
    switch (lateNight_->checkState()) {
        case Qt::Unchecked:
            op_.setLateNight(Toggle::Off);
            return;
        case Qt::Checked:
            op_.setLateNight(Toggle::On);
            return;
        case Qt::PartiallyChecked:
            op_.setLateNight(Toggle::Greyed);
            return;
    }
}

void ControlPanel::showLateNight() {
    using Toggle = OperationState::Toggle;
    const Toggle toggle = op_.state().lateNightToggle();
    const Qt::CheckState shown = toggle == Toggle::Off  ? Qt::Unchecked
                                 : toggle == Toggle::On ? Qt::Checked
                                                        : Qt::PartiallyChecked;
    // A click already shows it, and the box keeps its way through its states.
    if (lateNight_->checkState() == shown) return;
    // Only a greyed box takes three states.
    if (toggle != Toggle::Greyed) lateNight_->setTristate(false);
    // Setting PartiallyChecked makes Qt turn the tristate mode on by itself, so only the way out
    // of it needs the explicit call above. Without that call, a box set to off from code would
    // still turn grey at the next click.
    lateNight_->setCheckState(shown);
}

void ControlPanel::onSettingsPressed() {
    // The handler is public and can be called without the button, so the button's disabled state
    // is not enough to guard the empty callback.
    if (!p_.openOptions) return;
    p_.board.setBoardEnabled(false);
    // Disabling the whole panel also stops the shortcuts that pass through act, since every button
    // in it then reports itself disabled. openOptions has to block until its dialog is closed;
    // otherwise both windows would be enabled again at once.
    setEnabled(false);
    p_.openOptions();
    p_.board.setBoardEnabled(true);
    setEnabled(true);
    op_.showStopNameAgain();
}

void ControlPanel::onVersionPressed() {
    const QString text =
        versionText(p_.services.app.executableName(), p_.version, p_.services.clock.today().year());
    // The board is disabled only while the message is up, so showInformation has to return after
    // the message is closed.
    p_.board.setBoardEnabled(false);
    p_.services.dialogs.showInformation(this, 1, text);
    p_.board.setBoardEnabled(true);
}

void ControlPanel::onAnnounceNextPressed() { op_.announceNext(); }

void ControlPanel::onAnnounceBackPressed() { op_.announceBack(); }

void ControlPanel::onAnnounceStopPressed() { op_.announceStop(); }

void ControlPanel::onVoiceSettingsPressed() { op_.showVoiceSettings(this); }

void ControlPanel::actOnKey(Target target) {
    // The panel in front as the panel shows it.
    const int front = op_.state().frontPanel();
    const bool keypadInFront = front == 1;
    // A key does what its button does, and only while that button takes clicks.
    const auto act = [](QAbstractButton* button, const std::function<void()>& action) {
        // isEnabled takes the parents into account, so one test covers a greyed button, a greyed
        // entry panel and a panel disabled for the options dialog.
        if (button->isEnabled()) action();
    };
    switch (target) {
        case Target::None:
            return;
        case Target::Reset:
            // Enter is the front panel's reset button.
            act(resetButtons_[static_cast<size_t>(front)],
                [this, front] { onResetPressed(front); });
            return;
        case Target::Forward:
            act(stepButtons_[1], [this] { onStepPressed(1); });
            return;
        case Target::Back:
            act(stepButtons_[0], [this] { onStepPressed(0); });
            return;
        case Target::AnnounceNext:
            act(announceKeys_[AnnounceNext], [this] { onAnnounceNextPressed(); });
            return;
        case Target::AnnounceBack:
            act(announceKeys_[AnnounceBack], [this] { onAnnounceBackPressed(); });
            return;
        case Target::AnnounceStop:
            act(announceKeys_[AnnounceStop], [this] { onAnnounceStopPressed(); });
            return;
        case Target::DisplayClear:
            // Clicks the button instead of calling the handler: the handler reads the check state,
            // which a key press alone would not have flipped.
            act(displayClear_, [this] { displayClear_->click(); });
            return;
        case Target::BacklightOff:
        case Target::BacklightOn1:
        case Target::BacklightOn2: {
            // The distance from BacklightOff is both the button's place in the row and the index
            // the operation expects, so BacklightOn2 gives 2.
            const int i = static_cast<int>(target) - static_cast<int>(Target::BacklightOff);
            act(backlightButtons_[size_t(i)], [this, i] { onBacklightPressed(int16_t(i)); });
            return;
        }
        case Target::RideStartPause:
        case Target::StopRequest:
        case Target::Doors:
            // The ride row gets the key as it is, without the enabled test used for the other
            // buttons here.
            ride_->pressKey(target);
            return;
        default: {
            // Digit, route and section keys work only on the keypad; with the list panel in front
            // they do nothing, even though the covered keys may be enabled.
            if (!keypadInFront) return;
            // Every target without a case of its own ends here and becomes an index into keys_:
            // Digit7 gives 7. A new target that is not a keypad key therefore needs its own case
            // above.
            const int key = target == Target::RouteKey ? RouteEntry::kRouteKey
                            : target == Target::SectionKey
                                ? RouteEntry::kSectionKey
                                : static_cast<int>(target) - static_cast<int>(Target::Digit0);
            act(keys_[static_cast<size_t>(key)], [this, key] { onKeyPressed(key); });
            return;
        }
    }
}
