/*
 * Checks a route's fare file and section, loads the records and broadcast data, then lights the
 * whole board before the chosen stop is shown. run() does the checks and loading and starts the
 * timer; endLampTest() finishes later, reading the position that run() left in the shared route
 * table. A rejected route returns before the timer starts, so ended is not called for it.
 */
#include "core/RouteSetting.h"

#include <QFileInfo>

#include "core/BoardUpdate.h"
#include "core/DisplayPorts.h"
#include "core/FareFile.h"
#include "core/OptionsModel.h"
#include "core/RouteMessages.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "core/TapeLoader.h"
#include "platform/Failure.h"
#include "platform/ScalarValue.h"

void RouteSetting::showMessage(const QString& text) { p_.services.messages.show(p_.owner, text); }

void RouteSetting::run(const QString& routeText, const QString& sectionText) {
    const QString path = FareFile::path(p_.options.get(opt::fareFolder), routeText);

    p_.sound.play(SoundChannel::Keys, p_.options.get(opt::routeSetSound), Wait::No);

    RouteTable& d = p_.data;

    double section = Numeric::roundHalfEven(Numeric::val(sectionText));
    // Zero becomes section 1 and a large entry such as 999 becomes 300, which keeps the cast to 16
    // bits in range.
    if (section == 0) section = 1;
    if (section >= 301) section = 300;
    const auto sectionNo = static_cast<int16_t>(section);

    const QString stem = FareFile::routeStem(routeText);

    try {
        // A rejected route leaves the position variables, and the broadcast
        // data whose step flags move them, on the route that is loaded.
        if (!FareFile::exists(path)) {
            showMessage(RouteMessages::noData());
            return;
        }
        FareFile::Reader reader(path);
        const int16_t n = reader.count();
        if (n == 0) {
            showMessage(RouteMessages::zeroRecords());
            return;
        }
        // A section needs a record after its own: 20 records accept section 19 at most, and a
        // single record is refused even for section 1.
        if (n - 1 < sectionNo) {
            showMessage(RouteMessages::sectionTooLarge());
            return;
        }
        // Tested before loadRecords, which empties the table first and would fail only after
        // filling it.
        if (n > RouteTable::kRowCount) {
            showMessage(RouteMessages::tooManyStops(QFileInfo(path).fileName(), n));
            return;
        }

        // The records are read before the table is cleared, so a failure while reading leaves the
        // loaded route in place.
        d.loadRecords(reader.readRecords());
        p_.tape.loadRoute(p_.options.get(opt::announcementFolder), stem);
        d.route = routeText;
        d.section = sectionNo;
        d.stopCount = n;
        d.stopIndex = static_cast<int16_t>(sectionNo - 1);

        p_.strip.showName(QStringLiteral("系統設定"));

        // The event loop paints the lit board while the timer runs.
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.lightAll(i, true);
        lampTestRunning_ = true;
        p_.services.waiter.after(kLampTestMs, &timerContext_, [this] { endLampTest(); });
    } catch (const Failure& f) {
        showMessage(f.description());
    }
}

void RouteSetting::endLampTest() {
    try {
        RouteTable& d = p_.data;
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.SetCellValue(i, 0);

        if (p_.enableControls) p_.enableControls();

        if (const opt::TicketDate date = p_.options.get(opt::ticketDate);
            date == opt::TicketDate::Today || date == opt::TicketDate::OfRoute)
            d.ticketDate = BoardUpdate::ticketToday(p_.services.clock);
        else
            d.ticketDate = p_.options.get(opt::ticketFixedDate);

        // Rows count from 1: section 5 gave stopIndex 4 and shows row 5.
        if (p_.dispData) p_.dispData(d.stopIndex + 1);
    } catch (const Failure& f) {
        showMessage(f.description());
    }
    // Reached after a reported Failure too. The flag is cleared first, so the callback already
    // sees the test as over.
    lampTestRunning_ = false;
    if (p_.ended) p_.ended();
}
