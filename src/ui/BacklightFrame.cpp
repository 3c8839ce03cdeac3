#include "ui/BacklightFrame.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

#include "ui/PanelLook.h"

BacklightFrame::BacklightFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("BacklightFrame"));
    setAccessibleName(QStringLiteral("バックライト"));
    resize(212, kHeight);
    auto* caption = new QLabel(QStringLiteral("バックライト"), this);
    caption->setGeometry(8, 4, 72, 18);
    static const char* const kModes[3] = {"OFF", "ON1", "ON2"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(kModes[i]), this);
        b->setObjectName(QStringLiteral("Option4(%1)").arg(i));
        b->setAccessibleName(b->text());
        b->setGeometry(90 + 60 * i, 4, 56, 18);
        // The indicator's dot takes the caption's white: on a dark disc it shows.
        QPalette dark = b->palette();
        dark.setColor(QPalette::Base, Qt::black);
        b->setPalette(dark);
        buttons_[static_cast<size_t>(i)] = b;
        // A click on the button already selected counts too, and so does a
        // screen reader's Toggle, which checks the button without a click.
        connect(b, &QRadioButton::pressed, this,
                [this, i, b] { pressedWhileChecked_[static_cast<size_t>(i)] = b->isChecked(); });
        connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) emit clicked(i);
        });
        connect(b, &QRadioButton::clicked, this, [this, i] {
            if (pressedWhileChecked_[static_cast<size_t>(i)]) emit clicked(i);
        });
    }
    buttons_[0]->setChecked(true);
}

void BacklightFrame::showMode(int16_t mode) {
    if (mode < 0 || mode > 2) return;
    QRadioButton* b = buttons_[static_cast<size_t>(mode)];
    const QSignalBlocker quiet(b);
    b->setChecked(true);
}

void BacklightFrame::paintEvent(QPaintEvent*) {
    panel_look::paintBox(this, Qt::black, QColor(0x40, 0x40, 0x40));
}
