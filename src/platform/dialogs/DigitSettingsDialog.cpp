/*
 * Builds the digit settings dialog from the initial settings and the number of digits, which
 * limits both spin boxes. The controls hold the edited state; settings() reads them on request and
 * nothing is written back to the caller's values, so a cancelled dialog needs no undoing. The
 * texts are constants shared by the constructor and warmTexts(), so that the glyphs drawn ahead
 * are those the dialog will show.
 */
#include "platform/dialogs/DigitSettingsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dialogs/GlyphWarming.h"
#include "platform/dialogs/StyleImages.h"

namespace {

constexpr const char* kModeTitle = "ゼロ表示モード";
// What each mode shows for 0, -1 and an empty value.
constexpr const char* kModes[4] = {
    "モード0：0は消灯、-1は「-1」、空欄は消灯",
    "モード1：0は「0」、-1は「-1」、空欄は「0」",
    "モード2：0は消灯、-1は「0」、空欄は消灯",
    "モード3：0は「0」、-1は「0」、空欄は「0」",
};
constexpr const char* kShift = "左へずらす桁数：";
constexpr const char* kFillZero = "頭に0を付けて揃える桁数：";
constexpr const char* kDigitsSuffix = " 桁";
constexpr const char* kNoFill = "しない";
// What an operator cannot see from the controls alone.
constexpr const char* kNotes =
    "ここで選んだ設定は、運賃表示の 60 個の表示すべてに使われます。\n"
    "左へずらすと、その桁数だけ運賃の上の桁が表示からはみ出して欠けます"
    "（例：4 桁の表示で 150 を 3 桁ずらすと「0」だけが表示されます）。";
constexpr const char* kOk = "OK";
constexpr const char* kCancel = "キャンセル";

}  // namespace

// Needs the application object, for its font. A new text constant must be added to this list as
// well, or its glyphs are first made when the dialog paints.
void DigitSettingsDialog::warmTexts() {
    QStringList texts;
    for (const char* t :
         {kModeTitle, kShift, kFillZero, kDigitsSuffix, kNoFill, kNotes, kOk, kCancel})
        texts << QString::fromUtf8(t);
    for (const char* t : kModes) texts << QString::fromUtf8(t);
    GlyphWarming::draw(QGuiApplication::font(), texts);
}

DigitSettingsDialog::DigitSettingsDialog(QWidget* owner, int16_t digits, const Settings& initial)
    : QDialog(owner), initialZeroMode_(initial.zeroMode) {
    setObjectName(QStringLiteral("dlg100"));
    setWindowTitle(QStringLiteral("数字表示の設定"));
    setModal(true);
    // Comes before the first paint, as the group box below is what asks for the image.
    StyleImages::readAhead();

    auto* layout = new QVBoxLayout(this);

    auto* modeBox = new QGroupBox(QString::fromUtf8(kModeTitle), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    zeroModes_ = new QButtonGroup(this);
    for (int m = 0; m < 4; ++m) {
        auto* b = new QRadioButton(QString::fromUtf8(kModes[m]), modeBox);
        b->setObjectName(QStringLiteral("optZeroMode(%1)").arg(m));
        // The button's id is the mode itself, so checkedId() gives the mode without a table.
        zeroModes_->addButton(b, m);
        modeLayout->addWidget(b);
    }
    // A mode outside 0 to 3 finds no button; then none is checked and settings() returns the
    // initial mode.
    if (auto* b = zeroModes_->button(initial.zeroMode)) b->setChecked(true);
    layout->addWidget(modeBox);

    // At least 1, so that the shift's upper limit does not fall below 0. With 4 digits the shift
    // runs from 0 to 3; with 0 digits only 0 is left.
    const int positions = std::max<int>(digits, 1);
    auto* form = new QFormLayout;
    shift_ = new QSpinBox(this);
    shift_->setObjectName(QStringLiteral("spnShift"));
    shift_->setRange(0, positions - 1);
    // The range must be set first, as the spin box limits the value to it: a shift of 5 on 4
    // digits becomes 3, and settings() then returns 3 even if nobody touched the box.
    shift_->setValue(initial.shift);
    shift_->setSuffix(QString::fromUtf8(kDigitsSuffix));
    form->addRow(QString::fromUtf8(kShift), shift_);
    fillZero_ = new QSpinBox(this);
    fillZero_->setObjectName(QStringLiteral("spnFillZero"));
    // Unlike the shift, the fill may cover the full width: 0 to 4 for 4 digits.
    fillZero_->setRange(0, std::max<int>(digits, 0));
    fillZero_->setValue(initial.fillZero);
    fillZero_->setSuffix(QString::fromUtf8(kDigitsSuffix));
    // Shown in place of the number at the minimum, here 0, which means no filling.
    fillZero_->setSpecialValueText(QString::fromUtf8(kNoFill));
    form->addRow(QString::fromUtf8(kFillZero), fillZero_);
    layout->addLayout(form);

    auto* notes = new QLabel(QString::fromUtf8(kNotes), this);
    notes->setObjectName(QStringLiteral("lblNotes"));
    notes->setWordWrap(true);
    notes->setMinimumWidth(300);
    layout->addWidget(notes);

    // Plain text buttons, as everywhere else in the program: a standard
    // button's icon is looked up in the icon theme, some 10 ms at the first opening.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QString::fromUtf8(kOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QString::fromUtf8(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

DigitSettingsDialog::Settings DigitSettingsDialog::settings() const {
    Settings s;
    const int mode = zeroModes_->checkedId();
    // checkedId() is -1 while no button is checked.
    s.zeroMode = mode >= 0 ? static_cast<int16_t>(mode) : initialZeroMode_;
    s.shift = static_cast<int16_t>(shift_->value());
    s.fillZero = static_cast<int16_t>(fillZero_->value());
    return s;
}
