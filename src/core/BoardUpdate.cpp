#include "core/BoardUpdate.h"

#include "core/DisplayPorts.h"
#include "core/FareFile.h"
#include "core/OptionsModel.h"
#include "core/PanelPorts.h"
#include "core/RouteTable.h"
#include "platform/Failure.h"
#include "platform/ScalarValue.h"

QString BoardUpdate::ticketToday(const Clock& clock) {
    return clock.today().toString(QStringLiteral("MM-dd-yyyy"));
}

QString BoardUpdate::ticketDate(const OptionsModel& options, const RouteTable& data,
                                const Clock& clock) {
    const opt::TicketDate date = options.get(opt::ticketDate);
    if (date == opt::TicketDate::Today) return ticketToday(clock);
    if (date == opt::TicketDate::OfRoute) return data.ticketDate;
    return options.get(opt::ticketFixedDate);
}

SeirikenValues BoardUpdate::ticketValues(const RouteTable& data, const OptionsModel& options,
                                         int row, const QString& ticketDate, const Clock& clock) {
    const StopRecord& stop = data.row(row);
    SeirikenValues v;
    v.stopName = stop.stopName;
    v.date = ticketDate;
    v.time = clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    v.routeNo = FareFile::routeStem(data.route).toInt();
    v.ticketNo = stop.ticketNumber;
    v.row = static_cast<int16_t>(row);
    // The operator kept beside a fare data file made from a feed.
    v.operatorName = FareFile::operatorOf(FareFile::path(options.get(opt::fareFolder), data.route));
    return v;
}

// An information digit aimed at no entry would land on the hidden template
// cell, which shows nothing.
void BoardUpdate::writeInfoCell(int cell, const ScalarValue& value) {
    if (cell >= 1 && cell <= BoardCells::kCellCount) p_.cells.SetCellValue(cell, value);
}

void BoardUpdate::showRow(int rowNumber) {
    const StopRecord& row = p_.data.row(rowNumber);
    const OptionsModel& o = p_.options;

    const bool doubled = p_.lateNight && p_.lateNight();
    for (int i = p_.data.section; i <= BoardCells::kCellCount; ++i) {
        if (i < 1) continue;
        int v = row.data(i);
        if (doubled && v != -1) {
            v *= 2;
            if (v < INT16_MIN || v > INT16_MAX) throw Failure::overflow();
        }
        p_.cells.SetCellValue(i, v);
    }

    if (o.get(opt::showStopInCell)) {
        const int order = o.get(opt::stopCountFromZero) ? rowNumber - 1 : rowNumber;
        writeInfoCell(o.listNumber(opt::stopCell), order);
    }
    if (o.get(opt::showTicketInCell))
        writeInfoCell(o.listNumber(opt::ticketCell), int(row.ticketNumber));
    if (o.get(opt::showRouteInCell)) writeInfoCell(o.listNumber(opt::routeCell), p_.data.route);
    if (o.get(opt::showColumnInCell)) {
        const int column = o.listNumber(opt::shownColumn);
        if (column >= 1 && column <= StopRecord::kDataCount)
            writeInfoCell(o.listNumber(opt::columnCell), int(row.data(column)));
    }

    p_.preview.clearPreview();
    if (o.get(opt::ticketPreview)) {
        const QString date = ticketDate(o, p_.data, p_.services.clock);
        p_.preview.drawTicket(o.get(opt::ticketPlugin),
                              ticketValues(p_.data, o, rowNumber, date, p_.services.clock));
    }

    // No pending events are run here to force the board's paint: the strip
    // scrolls from a timer, so the board and the strip repaint together in the
    // event loop's next pass, and a forced paint and flush per step costs a
    // round trip to the display server.
    p_.strip.showName(row.stopName);
}
