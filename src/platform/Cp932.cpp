#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kCodecName = "windows-31j";

// Encodes in one go; nullopt-like empty + error flag when a character has no form.
bool tryEncode(const QString& text, QByteArray& out) {
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    out = encoder(text);
    return !encoder.hasError();
}
}  // namespace

namespace Cp932 {

QByteArray encode(const QString& text) {
    QByteArray whole;
    if (tryEncode(text, whole)) return whole;

    // Slow path only for texts with unmappable characters: one code point at a time.
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray piece;
        if (tryEncode(text.mid(i, len), piece) && !piece.isEmpty())
            out += piece;
        else
            out += '?';
        i += len;
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    return decoder(bytes);
}

bool canEncode(const QString& text) {
    QByteArray ignored;
    return tryEncode(text, ignored);
}

}  // namespace Cp932
