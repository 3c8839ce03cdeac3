#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>

namespace {
constexpr const char* kCodecName = "windows-31j";

// Characters that Linux input methods and JIS-based tables give where Windows
// has its own code points (the wave dash typed as 〜, for one). Windows'
// conversion writes them as their look-alikes; so do we, instead of "?".
constexpr std::pair<char16_t, char16_t> kBestFit[] = {
    {u'\u301C', u'\uFF5E'},  // WAVE DASH → FULLWIDTH TILDE
    {u'\u2016', u'\u2225'},  // DOUBLE VERTICAL LINE → PARALLEL TO
    {u'\u2212', u'\uFF0D'},  // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    {u'\u2014', u'\u2015'},  // EM DASH → HORIZONTAL BAR
    {u'\u00A2', u'\uFFE0'},  // CENT SIGN
    {u'\u00A3', u'\uFFE1'},  // POUND SIGN
    {u'\u00AC', u'\uFFE2'},  // NOT SIGN
};

QString withBestFit(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        for (const auto& [from, to] : kBestFit) {
            if (c.unicode() == from) {
                c = QChar(to);
                break;
            }
        }
    }
    return out;
}

// Encodes in one go; false when some character has no form.
bool tryEncode(const QString& text, QByteArray& out) {
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    out = encoder(withBestFit(text));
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
