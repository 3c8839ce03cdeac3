/*
 * Builds a ticket's barcode in two steps: barcodeDigits composes the digits from the ticket's
 * values, and barcodeBars has libzint encode them and turns its rectangles into bars measured in
 * modules. Faults come out as empty results: a number out of range gives an empty text, which
 * gives empty bars, as does a missing library or a failed encoding.
 */
#include "platform/seiriken/TicketBarcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

#include "platform/LibraryOnDemand.h"
#include "platform/seiriken/SeirikenLibrary.h"

namespace seiriken {

namespace {

#define ZINT_FUNCTIONS(F) F(ZBarcode_Create) F(ZBarcode_Delete) F(ZBarcode_Encode_and_Buffer_Vector)
MILNEA_LIBRARY_TABLE(Zint, MILNEA_ZINT_SONAME, ZINT_FUNCTIONS)

// libzint at the first barcode; without it tickets print without barcodes, said once.
const Zint* zint() {
    // Initialised on the first call and kept, null included, so a library that could not be loaded
    // is not tried again.
    static const Zint* const z = [] {
        QString whyNot;
        const Zint* found = functionsOf<Zint>(&whyNot);
        if (!found) qWarning("386: no barcodes on tickets: %s", qPrintable(whyNot));
        return found;
    }();
    return z;
}

QString zeroFilled(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}
}  // namespace

// With ticket 12, row 1005 and barcode 2, Serial gives 012, 005 and 2, so "0120052"; with route 7
// and trip 1, RouteAndTrip gives "00710122". The route must be in range under both schemes.
QString barcodeDigits(const BarcodeSettings& s, int number, const SeirikenValues& v) {
    if (v.routeNo < 1 || v.routeNo > s.routeMax) return {};
    if (v.ticketNo < s.stopMin || v.ticketNo > s.stopMax) return {};
    const QString serial = QString::number(number % 10);
    if (s.scheme == BarcodeScheme::Serial)
        return zeroFilled(v.ticketNo, 3) + zeroFilled(v.row < 0 ? 0 : v.row % 1000, 3) + serial;
    return zeroFilled(v.routeNo, 3) + QString::number(s.trip) + zeroFilled(v.ticketNo, 3) + serial;
}

BarcodeBars barcodeBars(Symbology symbology, const QString& digits) {
    BarcodeBars bars;
    const Zint* z = digits.isEmpty() ? nullptr : zint();
    if (!z) return bars;
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(z->ZBarcode_Create(),
                                                                      z->ZBarcode_Delete);
    if (!symbol) return bars;
    symbol->show_hrt = 0;
    QByteArray data = digits.toLatin1();
    if (symbology == Symbology::Codabar) {
        symbol->symbology = BARCODE_CODABAR;
        data = "A" + data + "A";  // NW-7 start and stop characters
    } else {
        symbol->symbology = BARCODE_C25INTER;
    }
    const int rc = z->ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<int>(data.size()), 0);
    // Codes below ZINT_ERROR are warnings and still leave a usable symbol.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 ||
        symbol->vector->height <= 0)
        return bars;
    // The narrowest bar is one module, whatever unit the vector output uses.
    double scale = symbol->vector->width;
    // The narrowest bar must be known before any is converted: a symbol 90 wide with a narrowest
    // bar of 2 has 45 modules.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        if (r->width > 0) scale = std::min<double>(scale, r->width);
    const double h = symbol->vector->height;
    bars.modules = symbol->vector->width / scale;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        bars.bars.emplace_back(r->x / scale, r->y / h, r->width / scale, r->height / h);
    return bars;
}

}  // namespace seiriken
