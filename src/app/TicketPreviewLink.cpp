#include "app/TicketPreviewLink.h"

#include "platform/Ports.h"
#include "route/core/DataIo.h"
#include "route/core/FareFile.h"
#include "settings/OptionKeys.h"
#include "settings/OptionsModel.h"
#include "ticket/TicketPreviewArea.h"

void TicketPreviewLink::clearPreview() { area_.clearPreview(); }

void TicketPreviewLink::drawPreview(int row, const QString& ticketDate) {
    area_.drawTicket(options_.get(opt::txtSeiriPlgDir),
                     values(data_, row, ticketDate, clock_, area_.company()));
}

SeirikenValues TicketPreviewLink::values(const DataIo& data, int row, const QString& ticketDate,
                                         const Clock& clock, int16_t company) {
    const StopRecord& stop = data.row(row);
    SeirikenValues v;
    v.stopName = stop.StopName;
    v.date = ticketDate;
    v.time = clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    v.routeNo = FareFile::routeStem(data.RouteNo).toInt();
    v.ticketNo = stop.TicketNo;
    v.row = static_cast<int16_t>(row);
    v.company = company;
    return v;
}
