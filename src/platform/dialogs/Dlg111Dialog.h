/*
 * Declares a dialog whose calendar opens on a given date and whose selection can be read back.
 */
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// Chooses one date on a calendar.
class Dlg111Dialog : public QDialog {
    Q_OBJECT
  public:
    Dlg111Dialog(QWidget* owner, QDate initial);
    QDate date() const;
    QCalendarWidget* calendar() const { return calendar_; }

  private:
    QCalendarWidget* calendar_;
};
