/*
 * Connects the voice controls to a VoiceSettingsEdit, which holds the values. Input goes one way:
 * a control's signal calls the edit, the edit limits and stores the value, and its listener calls
 * draw(), which sets the controls from the edit. Signals are blocked while drawing, so this does
 * not come back as input. The test button speaks the values as they stand, before anything is
 * accepted.
 */
#include "platform/dialogs/VoiceSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

VoiceSettingsDialog::VoiceSettingsDialog(QWidget* owner, const QString& title,
                                         const VoiceSettings& initial,
                                         const std::vector<Choice>& voices,
                                         std::function<void(const VoiceSettings&)> speakSample)
    : QDialog(owner), edit_(initial, voices), speakSample_(std::move(speakSample)) {
    setObjectName(QStringLiteral("VoiceSettingsDialog"));
    setWindowTitle(title);
    setModal(true);

    struct Row {
        const char* name;
        const char* caption;
    };
    // The order must be that of VoiceSettingsEdit::Value, since the row number is cast to it: row
    // 0 is Rate, 1 Pitch, 2 Volume.
    static constexpr Row kRows[VoiceSettingsEdit::kValueCount] = {
        {"sldRate", "話す速さ"}, {"sldPitch", "声の高さ"}, {"sldVolume", "音量"}};

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* voiceCaption = new QLabel(QStringLiteral("声"), this);
    voices_ = new QComboBox(this);
    voices_->setObjectName(QStringLiteral("cboVoice"));
    voices_->setAccessibleName(voiceCaption->text());
    // Filled before the signal is connected: the first item added to an empty box becomes current,
    // and that signal would replace the voice chosen from the initial settings with position 0.
    for (const Choice& c : edit_.voices()) voices_->addItem(c.caption, c.name);
    // Items stand in the order of the edit's list, so the box's index is the edit's index.
    connect(voices_, &QComboBox::currentIndexChanged, this,
            [this](int i) { edit_.chooseVoice(i); });
    grid->addWidget(voiceCaption, 0, 0);
    grid->addWidget(voices_, 0, 1, 1, 3);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblVoiceMessage"));
    message_->setWordWrap(true);
    message_->setMaximumWidth(360);
    message_->hide();
    grid->addWidget(message_, 1, 0, 1, 4);
    constexpr int kFirstSliderRow = 2;
    for (int i = 0; i < VoiceSettingsEdit::kValueCount; ++i) {
        const auto v = static_cast<VoiceSettingsEdit::Value>(i);
        const VoiceSettingsEdit::Range range = VoiceSettingsEdit::range(v);
        auto* caption = new QLabel(QString::fromUtf8(kRows[i].caption), this);
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(kRows[i].name));
        // Also before the connection: a new slider stands at 0, so the range 80 to 450 moves it to
        // 80, and a connected slider would store that as the rate.
        s->setRange(range.min, range.max);
        s->setMinimumWidth(220);
        s->setAccessibleName(caption->text());
        connect(s, &QSlider::valueChanged, this, [this, v](int n) { edit_.setValue(v, n); });
        auto* value = new QLabel(this);
        value->setMinimumWidth(32);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* reset = new QPushButton(QStringLiteral("標準"), this);
        reset->setObjectName(QStringLiteral("cmdDefault(%1)").arg(i));
        // The button touches only the edit; slider and number follow through the listener, and
        // nothing happens if the value is already the standard one.
        connect(reset, &QPushButton::clicked, this, [this, v] { edit_.setStandard(v); });
        grid->addWidget(caption, kFirstSliderRow + i, 0);
        grid->addWidget(s, kFirstSliderRow + i, 1);
        grid->addWidget(value, kFirstSliderRow + i, 2);
        grid->addWidget(reset, kFirstSliderRow + i, 3);
        // Kept by the same index as the edit's values, which is how draw() finds them.
        sliders_[static_cast<size_t>(i)] = s;
        values_[static_cast<size_t>(i)] = value;
    }
    layout->addLayout(grid);

    // Plain text buttons, as in the digit settings dialog: a standard button's
    // icon is looked up in the icon theme, most of the dialog's first opening.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    // The action role neither accepts nor rejects, so the dialog stays open while a sample is
    // spoken.
    test_ = buttons->addButton(QStringLiteral("試聴"), QDialogButtonBox::ActionRole);
    test_->setObjectName(QStringLiteral("cmdTest"));
    connect(test_, &QPushButton::clicked, this, [this] {
        // The callback may be empty; the button then does nothing.
        if (speakSample_) speakSample_(edit_.settings());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Set only now, because draw() uses all the controls made above. The call after it shows the
    // initial values, for which the edit reports no change.
    edit_.setChangeListener([this] { draw(); });
    draw();
}

// Draws the edit as it stands; drawing is not input.
void VoiceSettingsDialog::draw() {
    {
        // Without the blocker, setting the index would call chooseVoice() again. The inner block
        // ends the blocking as soon as the index is set.
        const QSignalBlocker quiet(voices_);
        voices_->setCurrentIndex(edit_.voiceIndex());
    }
    for (int i = 0; i < VoiceSettingsEdit::kValueCount; ++i) {
        const int n = edit_.value(static_cast<VoiceSettingsEdit::Value>(i));
        // Blocks only this slider's signals, until the end of the pass. The number beside it is
        // set here directly, as no signal updates it.
        const QSignalBlocker quiet(sliders_[static_cast<size_t>(i)]);
        sliders_[static_cast<size_t>(i)]->setValue(n);
        values_[static_cast<size_t>(i)]->setText(QString::number(n));
    }
    message_->setText(edit_.message());
    // An empty note is hidden, so that its row takes no room; the fixed-size layout fits the
    // dialog again when it appears or goes.
    message_->setVisible(!edit_.message().isEmpty());
}
