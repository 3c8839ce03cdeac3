/*
 * Gathers a ticket's values from a route table row, the clock and the options, and has the preview
 * area draw them with the chosen plug-in.
 */
#include "app/TicketPreviewLink.h"

#include "core/FareFile.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "gtfs/Gtfs.h"
#include "platform/Ports.h"
#include "ui/TicketPreviewArea.h"

void TicketPreviewLink::clearPreview() { area_.clearPreview(); }

void TicketPreviewLink::drawPreview(int row, const QString& ticketDate) {
    SeirikenValues v = values(data_, row, ticketDate, clock_, area_.company());
    // The operator kept beside a fare data file made from a feed.
    v.operatorName = Gtfs::operatorOf(FareFile::path(options_.get(opt::fareFolder), data_.RouteNo));
    area_.drawTicket(options_.get(opt::ticketPlugin), v);
}

// Static, with all it needs passed in, so it works without a link object. operatorName is left for
// the caller to fill.
SeirikenValues TicketPreviewLink::values(const RouteTable& data, int row, const QString& ticketDate,
                                         const Clock& clock, int16_t company) {
    const StopRecord& stop = data.row(row);
    SeirikenValues v;
    v.stopName = stop.StopName;
    v.date = ticketDate;
    v.time = clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    // toInt gives 0 for a stem that is not a plain number: "012" becomes 12, "12a" becomes 0.
    v.routeNo = FareFile::routeStem(data.RouteNo).toInt();
    v.ticketNo = stop.TicketNo;
    v.row = static_cast<int16_t>(row);
    v.company = company;
    return v;
}
