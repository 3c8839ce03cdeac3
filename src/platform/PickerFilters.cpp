/*
 * Converts between the NUL-separated filter text and Qt's name filters; pairs() builds the form
 * that nameFilters() takes apart.
 */
#include "platform/Pickers.h"

namespace PickerFilters {

QStringList nameFilters(const QString& pairs) {
    // Up to the empty text that ends the list; an odd last text has no pattern.
    const QStringList texts = pairs.split(QChar(u'\0'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2) {
        const QString& description = texts[i];
        QString patterns = texts[i + 1];
        // Two empty texts mark the end of the list; an empty pattern after a description means all
        // files instead.
        if (description.isEmpty() && patterns.isEmpty()) break;
        patterns.replace(u';', u' ');
        patterns = patterns.simplified();
        if (patterns.isEmpty()) patterns = QStringLiteral("*");
        const QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
        // "Sound" with "*.wav;*.mp3" becomes "Sound (*.wav *.mp3)"; trimming removes the leading
        // blank when the description is empty.
        filters << (description.endsWith(tail) ? description
                                               : (description + QLatin1Char(' ') + tail).trimmed());
    }
    return filters;
}

QString pairs(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QString text;
    for (const auto& [description, pattern] : entries) {
        text += QString::fromUtf8(description) + QChar(u'\0');
        text += QString::fromUtf8(pattern) + QChar(u'\0');
    }
    // The extra NUL gives nameFilters() the empty pair at which it stops.
    return text + QChar(u'\0');
}

}  // namespace PickerFilters
