#include "platform/dialogs/VoiceSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

VoiceSettingsDialog::VoiceSettingsDialog(QWidget* owner, const QString& title,
                                         const VoiceSettings& initial,
                                         const std::vector<Choice>& voices,
                                         std::function<void(const VoiceSettings&)> speakSample)
    : QDialog(owner), speakSample_(std::move(speakSample)) {
    setObjectName(QStringLiteral("VoiceSettingsDialog"));
    setWindowTitle(title);
    setModal(true);

    struct Row {
        const char* name;
        const char* caption;
        int min, max, value, defaultValue;
    };
    const VoiceSettings v = initial.clamped();
    const Row rows[3] = {
        {"sldRate", "話す速さ", VoiceSettings::kMinRate, VoiceSettings::kMaxRate, v.rate,
         VoiceSettings::kDefaultRate},
        {"sldPitch", "声の高さ", VoiceSettings::kMinPitch, VoiceSettings::kMaxPitch, v.pitch,
         VoiceSettings::kDefaultPitch},
        {"sldVolume", "音量", VoiceSettings::kMinVolume, VoiceSettings::kMaxVolume, v.volume,
         VoiceSettings::kDefaultVolume},
    };

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* voiceCaption = new QLabel(QStringLiteral("声"), this);
    voices_ = new QComboBox(this);
    voices_->setObjectName(QStringLiteral("cboVoice"));
    voices_->setAccessibleName(voiceCaption->text());
    for (const Choice& c : voices) voices_->addItem(c.caption, c.name);
    const int chosen = voices_->findData(initial.name);
    voices_->setCurrentIndex(chosen >= 0 ? chosen : 0);
    grid->addWidget(voiceCaption, 0, 0);
    grid->addWidget(voices_, 0, 1, 1, 3);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblVoiceMessage"));
    message_->setWordWrap(true);
    message_->setMaximumWidth(360);
    message_->hide();
    grid->addWidget(message_, 1, 0, 1, 4);
    constexpr int kFirstSliderRow = 2;
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        auto* caption = new QLabel(QString::fromUtf8(r.caption), this);
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(r.name));
        s->setRange(r.min, r.max);
        s->setValue(r.value);
        s->setMinimumWidth(220);
        s->setAccessibleName(caption->text());
        auto* value = new QLabel(QString::number(r.value), this);
        value->setMinimumWidth(32);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(s, &QSlider::valueChanged, value,
                [value](int n) { value->setText(QString::number(n)); });
        auto* reset = new QPushButton(QStringLiteral("標準"), this);
        reset->setObjectName(QStringLiteral("cmdDefault(%1)").arg(i));
        connect(reset, &QPushButton::clicked, s, [s, d = r.defaultValue] { s->setValue(d); });
        grid->addWidget(caption, kFirstSliderRow + i, 0);
        grid->addWidget(s, kFirstSliderRow + i, 1);
        grid->addWidget(value, kFirstSliderRow + i, 2);
        grid->addWidget(reset, kFirstSliderRow + i, 3);
        sliders_[static_cast<size_t>(i)] = s;
    }
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    test_ = buttons->addButton(QStringLiteral("試聴"), QDialogButtonBox::ActionRole);
    test_->setObjectName(QStringLiteral("cmdTest"));
    connect(test_, &QPushButton::clicked, this, [this] {
        if (speakSample_) speakSample_(settings());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

VoiceSettings VoiceSettingsDialog::settings() const {
    return VoiceSettings{sliders_[Rate]->value(), sliders_[Pitch]->value(),
                         sliders_[Volume]->value(), voices_->currentData().toString()};
}

void VoiceSettingsDialog::setMessage(const QString& text) {
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
}

QString VoiceSettingsDialog::sampleText() {
    return QStringLiteral("次は、中央公園です。お降りの方はお知らせください。");
}
