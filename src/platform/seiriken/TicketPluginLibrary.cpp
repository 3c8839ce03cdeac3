#include "platform/seiriken/TicketPluginLibrary.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

int32_t TicketPluginLibrary::readInfo(const QString& file, TicketPluginInfo& info) {
    const auto plugin = cache_.load(file);
    if (!plugin) return 0;
    info = plugin->info();
    info.header = 0x34535000;  // "4SP" with the format version in the low byte
    return 2;
}

void TicketPluginLibrary::fillNotes(const QString& file, QPlainTextEdit& textBox) {
    const auto plugin = cache_.load(file);
    textBox.setPlainText(plugin ? plugin->comment : QString());
}

void TicketPluginLibrary::addCompanies(const QString& file, QComboBox& list) {
    const auto plugin = cache_.load(file);
    if (!plugin) return;
    // Adding keeps the selection as it was; a list with none chosen shows the
    // first company, which is the one the ticket prints then.
    const int selected = list.currentIndex();
    list.addItems(plugin->companies);
    list.setCurrentIndex(selected >= 0 || list.count() == 0 ? selected : 0);
}

void TicketPluginLibrary::draw(const QString& file, QImage& surface, const SeirikenValues& values) {
    const auto plugin = cache_.load(file);
    if (!plugin || surface.isNull()) return;
    QPainter painter(&surface);
    renderer_.draw(painter, *plugin, values);
}
