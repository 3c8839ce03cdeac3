#pragma once

#include "platform/seiriken/SeirikenLibrary.h"
#include "platform/seiriken/TicketPluginCache.h"
#include "platform/seiriken/TicketRenderer.h"

// Our stand-in for the helper library's ticket plug-in host: plug-ins are
// data files (docs/ticket-plugins.md), read through a cache and drawn with
// QPainter.
class TicketPluginLibrary : public SeirikenLibrary {
  public:
    int32_t readInfo(const QString& file, TicketPluginInfo& info) override;
    void fillNotes(const QString& file, QPlainTextEdit& textBox) override;
    void addCompanies(const QString& file, QComboBox& list) override;
    void draw(const QString& file, QImage& surface, const SeirikenValues& values) override;

    const seiriken::TicketPluginCache& cache() const { return cache_; }

  private:
    seiriken::TicketPluginCache cache_;
    seiriken::TicketRenderer renderer_;
};
