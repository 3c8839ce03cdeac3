#include "platform/dialogs/GlyphWarming.h"

#include <QFont>
#include <QImage>
#include <QPainter>

void GlyphWarming::draw(const QFont& font, const QStringList& texts) {
    // A window's own format, so that the glyphs are kept as its paint asks for them.
    QImage scratch(64, 16, QImage::Format_RGB32);
    QPainter p(&scratch);
    p.setFont(font);
    for (const QString& t : texts) p.drawText(scratch.rect(), Qt::TextWordWrap, t);
}
