#pragma once

#include <QString>
#include <cstdint>

#include "platform/seiriken/PlgInfo.h"

class QComboBox;
class QImage;
class QPlainTextEdit;

// The values a ticket is drawn with, in the order the library takes them.
struct SeirikenValues {
    QString stopName;
    QString date;  // as the options give it: "MM-dd-yyyy" or "yyyy/MM/dd"
    QString time;  // "HH:mm:ss"
    int32_t routeNo = 0;
    int16_t ticketNo = 0;
    int16_t row = 0;
    int16_t company = -1;  // position in the company list, -1 for none chosen
    // The operator of a route imported from a feed: printed as the company
    // whatever the list holds. Empty for every other route.
    QString operatorName;
};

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
