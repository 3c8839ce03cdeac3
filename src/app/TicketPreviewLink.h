#pragma once

#include "core/PanelPorts.h"
#include "platform/seiriken/SeirikenLibrary.h"

class Clock;
class RouteTable;
class OptionsModel;
class TicketPreviewArea;

// The board update's ticket preview, drawn into the control panel's preview
// area with the plug-in chosen in the options and the current stop's values.
class TicketPreviewLink : public TicketPreview {
  public:
    TicketPreviewLink(const RouteTable& data, const OptionsModel& options, const Clock& clock,
                      TicketPreviewArea& area)
        : data_(data), options_(options), clock_(clock), area_(area) {}

    void clearPreview() override;
    void drawPreview(int row, const QString& ticketDate) override;

    // The values the plug-in gets for a row of the route table.
    static SeirikenValues values(const RouteTable& data, int row, const QString& ticketDate,
                                 const Clock& clock, int16_t company);

  private:
    const RouteTable& data_;
    const OptionsModel& options_;
    const Clock& clock_;
    TicketPreviewArea& area_;
};
