#pragma once

#include <QString>
#include <cstdint>

#include "platform/TicketValues.h"
#include "platform/seiriken/TicketPluginInfo.h"

class QComboBox;
class QImage;
class QPlainTextEdit;

// The ticket plug-in entries of the maker's helper library.
class SeirikenLibrary {
  public:
    virtual ~SeirikenLibrary() = default;
    // 0 when the file is not a plug-in (or unreadable); else 2, with info filled.
    virtual int32_t readInfo(const QString& file, TicketPluginInfo& info) = 0;
    // Puts the plug-in's notes into the text box.
    virtual void fillNotes(const QString& file, QPlainTextEdit& textBox) = 0;
    // Adds the plug-in's company names to the list.
    virtual void addCompanies(const QString& file, QComboBox& list) = 0;
    // Draws the ticket into the surface, from its top left corner. A file that is
    // not a plug-in draws nothing.
    virtual void draw(const QString& file, QImage& surface, const SeirikenValues& values) = 0;
};
