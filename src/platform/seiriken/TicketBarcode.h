#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "platform/seiriken/TicketPlugin.h"

struct SeirikenValues;

namespace seiriken {

// The digits barcode `number` of a ticket carries under the plug-in's scheme,
// or an empty text when the route or ticket number is outside the ranges the
// plug-in declares (the barcode is then left off).
QString barcodeDigits(const BarcodeSettings& settings, int number, const SeirikenValues& values);

// The bars of a barcode: x in modules (the narrowest bar's width), y from 0 to 1,
// so that they can be drawn on whole pixels into any box.
struct BarcodeBars {
    double modules = 0;  // the symbol's whole width
    std::vector<QRectF> bars;
};

// Empty when the symbol cannot be made.
BarcodeBars barcodeBars(Symbology symbology, const QString& digits);

}  // namespace seiriken
