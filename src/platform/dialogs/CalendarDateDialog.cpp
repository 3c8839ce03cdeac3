/*
 * Carries a date between the record and the calendar dialog; the record is written only after OK,
 * and its time fields stay as they were.
 */
#include "platform/dialogs/CalendarDialog.h"
#include "platform/dialogs/DateDialog.h"

int32_t CalendarDateDialog::pickDate(QWidget* owner, SystemTime& date) {
    QDate start(date.wYear, date.wMonth, date.wDay);
    if (!start.isValid()) start = QDate::currentDate();
    CalendarDialog dialog(owner, start);
    if (dialog.exec() != QDialog::Accepted) return 0;
    const QDate chosen = dialog.date();
    date.wYear = static_cast<uint16_t>(chosen.year());
    date.wMonth = static_cast<uint16_t>(chosen.month());
    date.wDay = static_cast<uint16_t>(chosen.day());
    // Qt counts Monday 1 to Sunday 7, the record Sunday 0: 7 % 7 gives 0.
    date.wDayOfWeek = static_cast<uint16_t>(chosen.dayOfWeek() % 7);
    return 1;
}
