#include "platform/seiriken/TicketPluginCache.h"

#include <QFile>
#include <QFileInfo>

#include "platform/FileHelpers.h"

namespace seiriken {

std::shared_ptr<const TicketPlugin> TicketPluginCache::load(const QString& path) {
    lastError_.clear();
    if (path.isEmpty()) {
        lastError_ = QStringLiteral("no file");
        return nullptr;
    }
    const QString native = FileHelpers::resolve(path);
    const QFileInfo info(native);
    if (!info.isFile()) {
        lastError_ = QStringLiteral("file not found");
        return nullptr;
    }
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != native) continue;
        if (it->size == size && it->modified == modified) {
            std::rotate(entries_.begin(), it, it + 1);
            lastError_ = entries_.front().error;
            return entries_.front().plugin;
        }
        entries_.erase(it);
        break;
    }

    Entry e{native, size, modified, nullptr, QString()};
    ++reads_;
    QFile file(native);
    if (size > kMaxFileBytes) {
        e.error = QStringLiteral("file too large");
    } else if (!file.open(QIODevice::ReadOnly)) {
        e.error = file.errorString();
    } else {
        ParseResult parsed = parseTicketPlugin(file.read(kMaxFileBytes + 1));
        if (parsed.plugin)
            e.plugin = std::make_shared<const TicketPlugin>(std::move(*parsed.plugin));
        e.error = parsed.error;
    }
    if (entries_.size() >= kMaxEntries) entries_.pop_back();
    entries_.insert(entries_.begin(), std::move(e));
    lastError_ = entries_.front().error;
    return entries_.front().plugin;
}

}  // namespace seiriken
