#include "platform/dialogs/StyleImages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// The group box frame the Fusion style draws.
const char* const kImages[] = {":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"};

// A value's bytes in memory order, each as two hex digits, the low one first:
// how QPixmap::load writes the numbers of its cache key.
template <class T>
QString hexBytes(T value) {
    static const char kDigits[] = "0123456789abcdef";
    QString s;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        s += QLatin1Char(kDigits[bytes[i] & 0xf]);
        s += QLatin1Char(kDigits[bytes[i] >> 4]);
    }
    return s;
}

// The key under which QPixmap(fileName) finds a pixmap already read.
QString cacheKey(const QFileInfo& info) {
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath() +
           hexBytes(static_cast<uint>(info.lastModified().toSecsSinceEpoch())) +
           hexBytes(static_cast<quint64>(info.size())) + hexBytes(0u);  // a plain pixmap's type
}

}  // namespace

void StyleImages::readAhead() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* name : kImages) {
        const QFileInfo info(QString::fromLatin1(name));
        const QString key = cacheKey(info);
        QPixmap cached;
        if (!info.exists() || QPixmapCache::find(key, &cached)) continue;
        QImageReader reader(info.filePath(), "png");
        // No plug-in is asked: PNG is the reader's own.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) QPixmapCache::insert(key, QPixmap::fromImage(image));
    }
}
