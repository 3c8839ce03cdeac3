/*
 * Chooses between UTF-8 and code page 932 and decodes by that choice. A byte-order mark settles it
 * at once; otherwise the bytes must pass a strict UTF-8 check. The device version checks piece by
 * piece, carrying the unfinished last line over to the next block.
 */
#include "platform/FileText.h"

#include <QStringDecoder>
#include <algorithm>

#include "platform/Cp932.h"

namespace FileText {

namespace {
constexpr qint64 kBlockBytes = 64 * 1024;
const QByteArray kBom("\xEF\xBB\xBF");

bool validUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString ignored = utf8(bytes);  // the decoder runs only when its result is taken
    return !utf8.hasError();
}
}  // namespace

qsizetype appendAndFindCut(QByteArray& pending, const QByteArray& block) {
    const qsizetype inBlock = std::max(block.lastIndexOf('\n'), block.lastIndexOf('\r'));
    // With "ab" pending and the block "c\nd", the break is at 1 in the block, so the cut is 2 + 1
    // + 1 = 4, just after "abc\n".
    const qsizetype cut = inBlock < 0 ? -1 : pending.size() + inBlock + 1;
    pending += block;
    return cut;
}

bool isUtf8(const QByteArray& bytes) { return bytes.startsWith(kBom) || validUtf8(bytes); }

bool isUtf8(QIODevice& device) {
    QByteArray pending;
    for (bool first = true;; first = false) {
        const QByteArray more = device.read(kBlockBytes);
        if (first && more.startsWith(kBom)) return true;
        // The end of the data: a character cut short here makes the text invalid.
        if (more.isEmpty()) return validUtf8(pending);
        const qsizetype cut = appendAndFindCut(pending, more);
        if (cut < 0) continue;
        if (!validUtf8(pending.left(cut))) return false;
        pending.remove(0, cut);
    }
}

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith(kBom)) return QString::fromUtf8(bytes.mid(kBom.size()));
    return validUtf8(bytes) ? QString::fromUtf8(bytes) : Cp932::decode(bytes);
}

}  // namespace FileText
