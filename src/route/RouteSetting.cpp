/*
 * Loads the route and section the operator entered and puts the board at that stop. run first
 * checks the file and the section, and returns with a message while the loaded route is still
 * untouched. Only then does it replace the data, clear the cells and call the display hook.
 */
#include "route/RouteSetting.h"

#include <QFileInfo>

#include "controls/DisplayPorts.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/ScalarValue.h"
#include "route/BoardUpdate.h"
#include "route/core/DataIo.h"
#include "route/core/FareFile.h"
#include "route/core/RouteMessages.h"
#include "settings/OptionsModel.h"
#include "sound/SoundPlayer.h"
#include "sound/TapeLoader.h"

void RouteSetting::showMessage(const QString& text) { p_.services.messages.show(p_.owner, text); }

void RouteSetting::run(const QString& routeText, const QString& sectionText) {
    const QString path = FareFile::path(p_.options.get(opt::Text2_0), routeText);
    const QString tapeFolder = FileHelpers::withSeparator(p_.options.get(opt::Text2_1));

    // Played before any check, so a rejected route sounds too.
    p_.sound.PlaySoundFile(p_.options.get(opt::txtSelectSound_0), QStringLiteral("S1"), false, 0);

    DataIo& d = p_.data;

    double section = Numeric::roundHalfEven(Numeric::val(sectionText));
    // An entry of 0 means section 1, and large entries are cut to 300 before the 16-bit cast.
    if (section == 0) section = 1;
    if (section >= 301) section = 300;
    const auto sectionNo = static_cast<int16_t>(section);

    const QString stem = FareFile::routeStem(routeText);

    try {
        // A rejected route leaves the position variables, and the broadcast
        // data whose step flags move them, on the route that is loaded.
        if (!FileHelpers::FileExists(path)) {
            showMessage(RouteMessages::noData());
            return;
        }
        FareFile::Reader reader(path);
        const int16_t n = reader.count();
        if (n == 0) {
            showMessage(RouteMessages::zeroRecords());
            return;
        }
        // n records make n - 1 sections: with 10 records, section 9 is the last one accepted.
        if (n - 1 < sectionNo) {
            showMessage(RouteMessages::sectionTooLarge());
            return;
        }
        if (n > DataIo::kRowCount) {
            showMessage(RouteMessages::tooManyStops(QFileInfo(path).fileName(), n));
            return;
        }

        // From here the old route is being replaced. A Failure thrown later shows its message but
        // does not bring the old data back.
        d.loadRecords(reader.readRecords());
        p_.tape.LoadTapeData(tapeFolder, stem);
        d.RouteNo = routeText;
        d.SectionNo = sectionNo;
        d.StopCount = n;
        // The index counts from 0: section 3 gives StopIndex 2, and dispData below gets 3 again.
        d.StopIndex = static_cast<int16_t>(sectionNo - 1);

        p_.strip.SetChimei(QStringLiteral("系統設定"));

        Waiter& waiter = p_.services.waiter;
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.ResetDegit(i, true);
        // Pending events run before the wait, so that the changed cells can be drawn before they
        // are set to 0.
        waiter.processPendingEvents();
        waiter.waitMs(kLampTestMs);
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.SetCellValue(i, 0);

        if (p_.enableControls) p_.enableControls();

        // Either of these two options takes the date from the clock; otherwise the text kept in
        // Label10 is used.
        if (p_.options.get(opt::Option4_0) || p_.options.get(opt::Option4_1))
            d.TicketDate = BoardUpdate::ticketToday(p_.services.clock);
        else
            d.TicketDate = p_.options.get(opt::Label10);

        if (p_.dispData) p_.dispData(d.StopIndex + 1);
    } catch (const Failure& f) {
        showMessage(f.description());
    }
}
