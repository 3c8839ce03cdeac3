#include "sound/speech/SpeechText.h"

#include <QList>
#include <QtGlobal>

namespace SpeechText {

namespace {

// Marks after which the synthesiser should pause, as it knows them.
QString clauseMark(char32_t c) {
    switch (c) {
        case U'。':
        case U'．':
        case U'!':
        case U'?':
        case U'…':
            return QStringLiteral(". ");
        case U'、':
        case U'，':
        case U',':
        case U';':
        case U':':
        case U'「':
        case U'」':
        case U'『':
        case U'』':
        case U'【':
        case U'】':
        case U'(':
        case U')':
        case U'〈':
        case U'〉':
        case U'《':
        case U'》':
            return QStringLiteral(", ");
        case U'・':
        case U'/':
        case U'\u3000':
            return QStringLiteral(" ");
        case U'〜':
        case U'~':
            return QStringLiteral("ー");
        default:
            return {};
    }
}

bool isLatinLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

QString normalise(const QString& text) {
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(folded.size() + 8);
    char32_t previous = 0;
    for (const char32_t c : folded.toUcs4()) {
        if (c < 0x20 || c == 0x7F || c == 0xFFFD) {
            if (c == '\t' || c == '\n' || c == '\r') out += ' ';
            continue;
        }
        // Latin letters run straight into kana ("JRヒガシグチ") make the
        // synthesiser read the whole word as English and spell the kana out
        // as "Japanese letter ..."; a space between them keeps each in its
        // own language.
        if ((isLatinLetter(previous) && c >= 0x80) || (previous >= 0x80 && isLatinLetter(c)))
            out += ' ';
        previous = c;
        const QString mark = clauseMark(c);
        if (!mark.isEmpty()) {
            out += mark;
            continue;
        }
        out += QString::fromUcs4(&c, 1);
    }
    return out.simplified();
}

QString cutForSpeech(const QString& text) {
    if (text.size() <= kMaxCharacters) return text;
    qsizetype end = kMaxCharacters;
    if (text[end - 1].isHighSurrogate()) --end;
    qWarning("386: an announcement of %lld characters is spoken up to its first %lld",
             static_cast<long long>(text.size()), static_cast<long long>(end));
    return text.left(end);
}

}  // namespace SpeechText
