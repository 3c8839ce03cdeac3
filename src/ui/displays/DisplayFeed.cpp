#include "ui/displays/DisplayFeed.h"

#include <cmath>

#include "core/BoardState.h"
#include "core/FareFile.h"
#include "core/OptionsModel.h"
#include "core/RouteTable.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"

namespace {

// Full-width digits as the labels write them, drawn half-width on a screen.
QString halfWidthDigits(QString text) {
    for (QChar& c : text)
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19)) c = QChar(u'0' + (c.unicode() - 0xFF10));
    return text.simplified();
}

}  // namespace

DisplayFeed::DisplayFeed(DisplayFeedPorts ports, QObject* parent)
    : QObject(parent), p_(std::move(ports)) {
    connect(&p_.board, &BoardState::stripTextShown, this, &DisplayFeed::stripShown);
    connect(&p_.board.backlight(), &BacklightMode::modeChanged, this, [this] { refresh(); });
    refresh();
}

QString DisplayFeed::icFareFile(const QString& fareFolder, const QString& routeNo) {
    return FileHelpers::join(FileHelpers::withSeparator(fareFolder),
                             FareFile::routeStem(routeNo) + QStringLiteral("ic.hy3"));
}

void DisplayFeed::stripShown(const QString& text) {
    // Route setting shows its own text on the strip before the lamp test: a
    // new route, so its tables are read again.
    const RouteTable& d = p_.data;
    const bool stop =
        d.stopIndex >= 0 && d.stopIndex < RouteTable::kRowCount && text == d.currentRow().stopName;
    if (!text.isEmpty() && !stop) loadRoute();
    refresh();
}

void DisplayFeed::setStopRequested(bool lit) {
    stopRequested_ = lit;
    refresh();
}

void DisplayFeed::setArriving(bool arriving) {
    arriving_ = arriving;
    refresh();
}

void DisplayFeed::loadRoute() {
    const RouteTable& d = p_.data;
    const QString stem = FareFile::routeStem(d.route);
    p_.names.loadRoute(FileHelpers::withSeparator(p_.options.get(opt::announcementFolder)), stem);
    icRecords_.clear();
    const QString ic = icFareFile(p_.options.get(opt::fareFolder), d.route);
    if (!FileHelpers::exists(ic)) return;
    try {
        FareFile::Reader reader(ic);
        if (reader.count() > 0 && reader.count() <= RouteTable::kRowCount)
            icRecords_ = reader.readRecords();
    } catch (const Failure&) {
        // A broken IC file leaves the second tier off; the cash fares are the route's.
        icRecords_.clear();
    }
}

std::vector<FareEntry> DisplayFeed::fares() const {
    std::vector<FareEntry> out;
    const RouteTable& d = p_.data;
    const int row = d.stopIndex + 1;
    const bool rowOk = row >= 1 && row <= RouteTable::kRowCount;
    const StopRecord* ic = rowOk && static_cast<size_t>(row) <= icRecords_.size()
                               ? &icRecords_[static_cast<size_t>(row - 1)]
                               : nullptr;
    for (int cell = 1; cell <= BoardCells::kCellCount; ++cell) {
        const BoardState::Cell& c = p_.board.cell(cell);
        // A lamp-lit or dark cell shows no fare; 0 is none, and so is -1 to
        // the cells' zero modes; a text (the route number) is no fare.
        if (c.lamps != BoardState::Lamps::Value || c.value.isText() ||
            !std::isfinite(c.value.number()))
            continue;
        const int v = static_cast<int>(std::lround(c.value.number()));
        if (v == 0 || v == -1) continue;
        FareEntry e{halfWidthDigits(p_.board.label(cell).text), v, -1};
        if (ic && rowOk) {
            // The IC fare as the cash fare is shown: doubled at night, and
            // none where the cell shows something other than the fare.
            const int cash = d.row(row).data(cell), icFare = ic->data(cell);
            if (cash != 0 && v == cash)
                e.ic = icFare;
            else if (cash != 0 && v == 2 * cash)
                e.ic = 2 * icFare;
        }
        out.push_back(e);
    }
    return out;
}

void DisplayFeed::refresh() {
    const RouteTable& d = p_.data;
    DisplayFacts next;
    const QString& strip = p_.board.stripText();
    // The backlight OFF is an unlit screen.
    next.unlit = p_.board.backlight().mode() == 0;
    next.stopRequested = stopRequested_;
    next.arriving = arriving_;
    next.blank = strip.isEmpty();
    if (!next.blank) {
        next.route = d.route;
        const bool rowOk = d.stopIndex >= 0 && d.stopIndex < RouteTable::kRowCount;
        if (rowOk && strip == d.currentRow().stopName)
            next.stop = p_.names.of(strip);
        else
            next.notice = strip;
        if (d.stopCount >= 1 && d.stopCount <= RouteTable::kRowCount)
            next.destination = p_.names.of(d.row(d.stopCount).stopName);
        next.fares = fares();
        next.hasIc = !icRecords_.empty();
    }
    publish(std::move(next));
}

void DisplayFeed::publish(DisplayFacts next) {
    if (next == facts_) return;
    facts_ = std::move(next);
    emit changed(facts_);
}
