// Ticket plug-in files: read, checked, and drawn onto a preview surface.
#include <QDir>
#include <QImage>
#include <QPainter>

#include "FuzzEntries.h"
#include "platform/seiriken/SeirikenLibrary.h"
#include "platform/seiriken/TicketPlugin.h"
#include "platform/seiriken/TicketRenderer.h"

namespace FuzzEntries {

// Takes one file through parsing, item texts and drawing. The results are not compared with
// anything; past the check below, the run only has to get through each step.
void runTicketPlugin(QByteArrayView bytes) {
    const seiriken::ParseResult r = seiriken::parseTicketPlugin(bytes.toByteArray());
    require(r.plugin.has_value() == r.error.isEmpty(), "a plug-in or a reason, never both");
    if (!r.plugin) return;
    r.plugin->info();
    // Fixed values, so that what happens depends on the input bytes alone.
    SeirikenValues values;
    values.stopName = QStringLiteral("市役所前");
    values.date = QStringLiteral("2026/12/20");
    values.time = QStringLiteral("08:15:00");
    values.routeNo = 12;
    values.ticketNo = 3;
    values.row = 3;
    values.company = 1;
    // Text items are also worked out directly here, apart from the drawing below.
    for (const seiriken::Item& item : r.plugin->items)
        if (const auto* text = std::get_if<seiriken::TextItem>(&item))
            seiriken::itemText(*r.plugin, *text, values);
    QImage surface(220, 114, QImage::Format_RGB32);
    // Declared after the image, so it is destroyed first and ends painting while the image still
    // exists.
    QPainter painter(&surface);
    seiriken::TicketRenderer().draw(painter, *r.plugin, values);
}

std::vector<QByteArray> seedsTicketPlugin(const QString& sourceDir) {
    std::vector<QByteArray> seeds;
    const QDir demo(sourceDir + QStringLiteral("/data/demo"));
    // Sorted by name, so the seeds keep the same order from run to run.
    for (const QString& f : demo.entryList({QStringLiteral("*.4SP")}, QDir::Files, QDir::Name))
        seeds.push_back(readFile(demo.filePath(f)));
    return seeds;
}

}  // namespace FuzzEntries
