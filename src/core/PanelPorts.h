#pragma once

#include <QString>
#include <cstdint>

#include "platform/TicketValues.h"

// The ticket preview picture of the control panel. Every board update clears
// it; it is drawn only while the preview option is on, with the plug-in and
// the stop's values. The company is the preview's own choice: it sets it.
class TicketPreview {
  public:
    virtual ~TicketPreview() = default;
    virtual void clearPreview() = 0;
    virtual void drawTicket(const QString& plugin, const SeirikenValues& values) = 0;
};

// Until tickets exist there is nothing to draw.
class NoTicketPreview : public TicketPreview {
  public:
    void clearPreview() override {}
    void drawTicket(const QString&, const SeirikenValues&) override {}
};

// What the control panel does to the board window besides its cells and strip.
class BoardWindowControl {
  public:
    virtual ~BoardWindowControl() = default;
    virtual void setCaption(const QString& caption) = 0;
    // Disabled while the panel's modal boxes are open.
    virtual void setBoardEnabled(bool enabled) = 0;
};
