/*
 * Shows a text beside an information icon with a single OK button. The text passes through
 * shownText() first, and the layout then fixes the box to the size its content needs.
 */
#include "platform/dialogs/InformationBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

InformationBox::InformationBox(QWidget* owner, int kind, const QString& text) : QDialog(owner) {
    setObjectName(QStringLiteral("dlg110"));
    // Kind 1 is the version box; any other kind is a plain information box.
    setWindowTitle(kind == 1 ? QStringLiteral("バージョン情報") : QStringLiteral("情報"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    text_ = new QLabel(shownText(text), this);
    text_->setObjectName(QStringLiteral("dlg110Text"));
    // Without this the label guesses the format, and a text that looks like markup would lose its
    // tags.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString InformationBox::shownText(const QString& text) {
    QString shown = text;
    // Must come before the trimming: "a\r\n\r\n" becomes "a\n\n" and then "a". Trimmed first, it
    // would stop at the carriage return. Line breaks inside the text stay.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (shown.endsWith(u'\n')) shown.chop(1);
    return shown;
}
