#pragma once

#include <QHash>
#include <QRectF>
#include <QString>
#include <vector>

#include "platform/seiriken/TicketBarcode.h"
#include "platform/seiriken/TicketPlugin.h"

class QPainter;
struct SeirikenValues;

namespace seiriken {

// The text a text item prints for the given values (prefix and suffix included).
QString itemText(const TicketPlugin& plugin, const TextItem& item, const SeirikenValues& values);

// Draws tickets. Keeps the bars of recent barcodes, since a route prints the
// same few over and over.
class TicketRenderer {
  public:
    void draw(QPainter& painter, const TicketPlugin& plugin, const SeirikenValues& values);

  private:
    const BarcodeBars& bars(Symbology symbology, const QString& digits);
    QHash<QString, BarcodeBars> bars_;
};

}  // namespace seiriken
