#include "platform/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <utility>

namespace {
constexpr const char* kCodecName = "windows-31j";
constexpr char kSubstitute = '\x1a';

bool isLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}
bool isTrailByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x40 && b <= 0xfc && b != 0x7f;
}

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

// The converter's table is IBM's, which swaps three control codes that
// Windows keeps as they are: bytes 1A, 1C and 7F read as U+001C, U+007F and
// U+001A. None of them can be part of a double-byte character, so swapping
// the bytes around the converter gives the Windows mapping.
constexpr char kWindowsControls[] = {'\x1a', '\x1c', '\x7f'};
constexpr char kIbmControls[] = {'\x7f', '\x1a', '\x1c'};

void swapControls(QByteArray& bytes, const char (&from)[3], const char (&to)[3]) {
    for (char& b : bytes) {
        for (size_t k = 0; k < 3; ++k) {
            if (b == from[k]) {
                b = to[k];
                break;
            }
        }
    }
}

// Opening the ICU converter by name costs more than converting a stop name, so
// each thread keeps one of each while it converts cleanly. A converter that met
// an error is dropped: ICU's state after one does not reset.
template <typename Converter, typename Result>
class CachedConverter {
  public:
    template <typename Input>
    Result operator()(const Input& input, bool* failed) {
        if (!converter_) converter_.emplace(kCodecName, QStringConverter::Flag::Stateless);
        // Converted here: the converter's result converts only when it is taken.
        Result out = (*converter_)(input);
        *failed = converter_->hasError();
        if (*failed)
            converter_.reset();
        else
            converter_->resetState();
        return out;
    }

  private:
    std::optional<Converter> converter_;
};

// Encodes in one go; false when some character has no form.
bool tryEncode(const QString& text, QByteArray& out) {
    thread_local CachedConverter<QStringEncoder, QByteArray> encoder;
    bool failed = false;
    out = encoder(withBestFit(text), &failed);
    swapControls(out, kIbmControls, kWindowsControls);
    return !failed;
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
        // A pair of surrogates is one character; a lone surrogate is one "?".
        const qsizetype len =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        QByteArray piece;
        if (tryEncode(text.mid(i, len), piece) && !piece.isEmpty())
            out += piece;
        else
            out += '?';
        i += len;
    }
    return out;
}

QString decode(const QByteArray& windowsBytes) {
    QByteArray bytes = windowsBytes;
    swapControls(bytes, kWindowsControls, kIbmControls);
    thread_local CachedConverter<QStringDecoder, QString> decoder;
    bool failed = false;
    const QString whole = decoder(bytes, &failed);
    // The converter marks what it cannot read with U+001A or U+FFFD, or drops a lead
    // byte cut off at the end. Every CP932 character is one UTF-16 unit, so a
    // clean result has one unit per character and a U+001A only where the
    // bytes hold one.
    qsizetype characters = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i, ++characters)
        if (isLeadByte(bytes[i]) && i + 1 < bytes.size() && isTrailByte(bytes[i + 1])) ++i;
    // (bytes 7F stand for the 1A of the text here.)
    if (whole.size() == characters && !whole.contains(QChar::ReplacementCharacter) &&
        whole.count(QChar(kSubstitute)) == windowsBytes.count(kSubstitute))
        return whole;

    // Character by character, one U+FFFD for each byte that is not part of a
    // valid character.
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype len =
            isLeadByte(bytes[i]) && i + 1 < bytes.size() && isTrailByte(bytes[i + 1]) ? 2 : 1;
        const QByteArrayView unit(bytes.constData() + i, len);
        const QString c = decoder(unit, &failed);
        const bool substitute = c.size() == 1 && c[0] == QChar(kSubstitute);
        if (c.size() == 1 && c[0] != QChar::ReplacementCharacter &&
            (!substitute || windowsBytes[i] == kSubstitute))
            out += c;
        else
            out += QString(len, QChar::ReplacementCharacter);
        i += len;
    }
    return out;
}

bool canEncode(const QString& text) {
    QByteArray ignored;
    return tryEncode(text, ignored);
}

int byteLength(const QString& text) { return static_cast<int>(encode(text).size()); }

QString midBytes(const QString& text, int start, int count) {
    const QByteArray bytes = encode(text);
    if (start < 1 || count <= 0 || start > bytes.size()) return QString();
    return decode(bytes.mid(start - 1, count));
}

}  // namespace Cp932
