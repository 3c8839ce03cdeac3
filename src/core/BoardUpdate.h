#pragma once

#include <QString>
#include <functional>

#include "platform/ScalarValue.h"
#include "platform/Services.h"
#include "platform/TicketValues.h"

class BoardCells;
class Clock;
class RouteTable;
class OptionsModel;
class StopNameDisplay;
class TicketPreview;

struct BoardUpdatePorts {
    const RouteTable& data;
    const OptionsModel& options;
    BoardCells& cells;
    StopNameDisplay& strip;
    TicketPreview& preview;
    Services services;
    std::function<bool()> lateNight;  // the panel's late-night fare toggle
};

// Shows one row of the route table on the board: the fares from the section
// on, the information digits chosen in the options, the ticket preview and
// the stop name. Keeps no state; every option is read at each call.
class BoardUpdate {
  public:
    explicit BoardUpdate(BoardUpdatePorts ports) : p_(std::move(ports)) {}

    // Row 1 to 301. Fails with overflow when a doubled fare leaves 16 bits
    // (cells before it are already written) and with subscript out of range
    // for a row outside the table; the caller reports it.
    void showRow(int rowNumber);

    // The date handed to the ticket preview.
    static QString ticketDate(const OptionsModel& options, const RouteTable& data,
                              const Clock& clock);
    // Today as tickets print it, month first.
    static QString ticketToday(const Clock& clock);
    // What the ticket of a row of the route table prints, but the company.
    static SeirikenValues ticketValues(const RouteTable& data, const OptionsModel& options, int row,
                                       const QString& ticketDate, const Clock& clock);

  private:
    void writeInfoCell(int cell, const ScalarValue& value);
    BoardUpdatePorts p_;
};
