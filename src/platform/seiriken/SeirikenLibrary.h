#pragma once

#include <QString>
#include <cstdint>

#include "platform/TicketValues.h"
#include "platform/seiriken/PlgInfo.h"

class QComboBox;
class QImage;
class QPlainTextEdit;

// The ticket plug-in entries of the maker's helper library.
class SeirikenLibrary {
  public:
    virtual ~SeirikenLibrary() = default;
    // 0 when the file is not a plug-in (or unreadable); else 2, with info filled.
    virtual int32_t MN4_GetPlgInfo(const QString& file, PlgInfo& info) = 0;
    // Puts the plug-in's notes into the text box.
    virtual void MN4_SetPlgComment(const QString& file, QPlainTextEdit& textBox) = 0;
    // Adds the plug-in's company names to the list.
    virtual void MN4_SetCorpAddList(const QString& file, QComboBox& list) = 0;
    // Draws the ticket into the surface, from its top left corner. A file that is
    // not a plug-in draws nothing.
    virtual void MN4_DrawSeiriken(const QString& file, QImage& surface,
                                  const SeirikenValues& values) = 0;
};
