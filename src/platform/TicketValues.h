#pragma once

#include <QString>
#include <cstdint>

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
