/*
 * Builds a fixed-size calendar with OK and Cancel buttons around the given start date. OK and
 * activating a day both end in accept(), so the caller needs only the result of exec() and then
 * date().
 */
#include "platform/dialogs/CalendarDialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

CalendarDialog::CalendarDialog(QWidget* owner, QDate initial) : QDialog(owner) {
    setObjectName(QStringLiteral("CalendarDialog"));
    setWindowTitle(QStringLiteral("日付の選択"));
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // Set after the locale, because setting a locale also sets its first day of the week.
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setSelectedDate(initial);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a day chooses it.
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addWidget(buttons);
    // Taken once the layout holds both widgets, so that the hint covers them.
    setFixedSize(sizeHint());
}

// Reads the live selection, which also moves before a cancel; use it only after acceptance.
QDate CalendarDialog::date() const { return calendar_->selectedDate(); }
