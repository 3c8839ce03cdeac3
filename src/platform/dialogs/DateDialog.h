#pragma once

#include <cstdint>

class QWidget;

// The date record the helper library's date dialog fills: eight unsigned
// 16-bit fields, as the system's time record has them.
struct SystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;  // 0 Sunday to 6 Saturday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SystemTime) == 16, "the record is 16 bytes");

// The helper library's date dialog.
class DateDialog {
  public:
    virtual ~DateDialog() = default;
    // 0 when cancelled; else the record holds the chosen year, month, day and
    // day of the week. A record that holds a valid date opens on it, else on today.
    virtual int32_t pickDate(QWidget* owner, SystemTime& date) = 0;
};

// Ours: a calendar.
class CalendarDateDialog : public DateDialog {
  public:
    int32_t pickDate(QWidget* owner, SystemTime& date) override;
};
