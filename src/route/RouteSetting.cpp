#include "RouteSetting.h"

#include "controls/DisplayPorts.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/ScalarValue.h"
#include "platform/Services.h"
#include "route/BoardUpdate.h"
#include "route/RoutePorts.h"
#include "route/core/DataIo.h"
#include "route/core/FareFile.h"
#include "route/core/RouteMessages.h"
#include "settings/OptionsModel.h"
#include "sound/SoundPlayer.h"

void RouteSetting::showMessage(const QString& text) { services().messages->show(p_.owner, text); }

void RouteSetting::run(const QString& routeText, const QString& sectionText) {
    const QString path = FareFile::path(p_.options.text("Text2(0)"), routeText);
    const QString tapeFolder = FileHelpers::withSeparator(p_.options.text("Text2(1)"));

    p_.sound.PlaySoundFile(p_.options.text("txtSelectSound(0)"), QStringLiteral("S1"), false, 0);

    DataIo& d = p_.data;
    d.RouteNo = routeText;

    double section = Numeric::roundHalfEven(Numeric::val(sectionText));
    if (section == 0) section = 1;
    if (section >= 301) section = 300;
    d.SectionNo = static_cast<int16_t>(section);

    const QString stem = FareFile::routeStem(d.RouteNo);

    try {
        p_.tape.LoadTapeData(tapeFolder, stem);

        if (!FileHelpers::FileExists(path)) {
            showMessage(RouteMessages::noData());
            return;
        }
        FareFile::Reader reader(path);
        const int16_t n = reader.count();
        d.StopCount = n;
        if (n == 0) {
            showMessage(RouteMessages::zeroRecords());
            return;
        }
        if (n - 1 < d.SectionNo) {
            showMessage(RouteMessages::sectionTooLarge());
            return;
        }
        d.StopIndex = static_cast<int16_t>(d.SectionNo - 1);

        d.loadRecords(reader.readRecords());

        p_.strip.SetChimei(QStringLiteral("系統設定"));

        Waiter& waiter = *services().waiter;
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.ResetDegit(i, true);
        waiter.processPendingEvents();
        waiter.waitMs(kLampTestMs);
        for (int i = 1; i <= BoardCells::kCellCount; ++i) p_.cells.SetCellValue(i, 0);

        if (p_.enableControls) p_.enableControls();

        if (p_.options.isSelected("Option4(0)") || p_.options.isSelected("Option4(1)"))
            d.TicketDate = BoardUpdate::ticketToday(*services().clock);
        else
            d.TicketDate = p_.options.text("Label10");

        if (p_.dispData) p_.dispData(d.StopIndex + 1);
    } catch (const Failure& f) {
        showMessage(f.description());
    }
}
