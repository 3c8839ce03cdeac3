#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/seiriken/TicketPlugin.h"

namespace seiriken {

// Plug-in files, each read and checked once and kept until its path, size or
// modification time changes. A file that is not a plug-in is remembered too,
// so a broken file costs one look at its size and time per use.
class TicketPluginCache {
  public:
    // The plug-in in the file, or null when the file is missing or not a plug-in.
    std::shared_ptr<const TicketPlugin> load(const QString& path);
    // Why the last file asked for was refused (empty when accepted).
    const QString& lastError() const { return lastError_; }
    int reads() const { return reads_; }

  private:
    struct Entry {
        QString path;
        qint64 size = -1;
        qint64 modified = 0;  // ns since the epoch
        std::shared_ptr<const TicketPlugin> plugin;
        QString error;
    };
    static constexpr size_t kMaxEntries = 8;
    std::vector<Entry> entries_;  // most recent first
    QString lastError_;
    int reads_ = 0;
};

}  // namespace seiriken
