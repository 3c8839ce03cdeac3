// The broadcast data file <stem>tp.csv, read as route setting loads it, and each
// line's text made ready for speech (the same bytes as a readings table,
// width folding, MeCab's kana reading).
#include <QDir>

#include "FuzzEntries.h"
#include "platform/Cp932.h"
#include "platform/Failure.h"
#include "sound/TapeFile.h"
#include "sound/speech/KanaReader.h"
#include "sound/speech/Readings.h"
#include "sound/speech/SpeechText.h"

namespace FuzzEntries {

void runTape(QByteArrayView bytes) {
    static const KanaReader reader;
    const QStringList lines = TapeFile::splitLines(TapeFile::decode(bytes.toByteArray()));
    // The same bytes as a readings table (the same format family, one file).
    const QString table = scratchPath(QStringLiteral("readings.csv"));
    writeScratch(table, bytes);
    Readings readings;
    readings.addFile(table);
    for (const QString& text : lines) {
        TapeFile::Line line;
        try {
            TapeFile::readLine(text, line);
        } catch (const Failure&) {
            // A bad flag is the promised failure; the text is kept all the same.
        }
        const QString spoken = readings.apply(line.text.left(SpeechText::kMaxCharacters));
        require(readings.size() > 0 || spoken == line.text.left(SpeechText::kMaxCharacters),
                "an empty readings table changed a line");
        reader.reading(SpeechText::normalise(spoken));
    }
}

std::vector<QByteArray> seedsTape(const QString& sourceDir) {
    std::vector<QByteArray> seeds;
    const QDir demo(sourceDir + QStringLiteral("/data/demo"));
    for (const QString& f : demo.entryList({QStringLiteral("*tp.csv")}, QDir::Files, QDir::Name)) {
        const QByteArray cp932 = readFile(demo.filePath(f));
        seeds.push_back(cp932);
        const QString text = Cp932::decode(cp932);
        seeds.push_back("\xEF\xBB\xBF" + text.toUtf8());
        // The first lines alone, with a quoted text, a bad flag and LF ends.
        const QStringList lines = TapeFile::splitLines(text);
        QString small = QStringLiteral("\"%1, ２番のりば\",1,2\n").arg(lines.value(0));
        small += lines.value(1) + QStringLiteral(",x,99999\n") + lines.value(2);
        seeds.push_back(Cp932::encode(small));
    }
    return seeds;
}

}  // namespace FuzzEntries
