#pragma once

#include <QString>
#include <cstdint>

// The ticket preview picture of the control panel. Every board update clears
// it; it is drawn only while the preview option is on.
class TicketPreview {
  public:
    virtual ~TicketPreview() = default;
    virtual void clearPreview() = 0;
    virtual void drawPreview(int row, const QString& ticketDate) = 0;
};

// Until tickets exist there is nothing to draw.
class NoTicketPreview : public TicketPreview {
  public:
    void clearPreview() override {}
    void drawPreview(int, const QString&) override {}
};

// What the control panel does to the board window besides its cells and strip.
class BoardWindowControl {
  public:
    virtual ~BoardWindowControl() = default;
    virtual void setCaption(const QString& caption) = 0;
    // Disabled while the panel's modal boxes are open.
    virtual void setBoardEnabled(bool enabled) = 0;
};
