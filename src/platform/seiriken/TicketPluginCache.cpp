/*
 * Answers repeated requests for a plug-in file from a short list, most recently used first. load()
 * finds the file, compares its size and modification time with the remembered entry, and reads and
 * parses it again if either differs; refused files are kept with their error in the same way. The
 * plug-ins are shared pointers, so one that a caller holds outlives its removal from the list.
 */
#include "platform/seiriken/TicketPluginCache.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/FileHelpers.h"

namespace seiriken {

std::shared_ptr<const TicketPlugin> TicketPluginCache::load(const QString& path) {
    lastError_.clear();
    if (path.isEmpty()) {
        lastError_ = QStringLiteral("no file");
        return nullptr;
    }
    // One stat per use, as written first: every ticket drawn asks for its plug-in.
    struct stat st {};
    QString native = FileHelpers::toNative(path);
    if (::stat(QFile::encodeName(native).constData(), &st) != 0) {
        native = FileHelpers::resolve(path);
        // A mode of 0 fails the S_ISREG test below, which also turns away directories.
        if (::stat(QFile::encodeName(native).constData(), &st) != 0) st.st_mode = 0;
    }
    if (!S_ISREG(st.st_mode)) {
        lastError_ = QStringLiteral("file not found");
        return nullptr;
    }
    const qint64 size = st.st_size;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != native) continue;
        if (it->size == size && it->modified == modified) {
            std::rotate(entries_.begin(), it, it + 1);
            lastError_ = entries_.front().error;
            return entries_.front().plugin;
        }
        // erase() invalidates the iterator, so the loop must end here.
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
        // One byte over the limit is asked for, so a file that grew since the stat is refused by
        // parseTicketPlugin instead of being cut short.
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
