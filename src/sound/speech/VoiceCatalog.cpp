/*
 * Finds the installed voices, picks one by name and makes it ready to speak. list() builds the
 * catalogue from the voice files in the given folders plus espeak-ng, and choose() and open() work
 * on that list without searching the disk for voices again. A voice's name is its identity
 * throughout, and an empty file marks a voice that is not an HTS one. open() falls back to
 * espeak-ng when an HTS voice cannot be created, gathering the reasons in one message.
 */
#include "sound/speech/VoiceCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "sound/speech/EspeakVoice.h"
#include "sound/speech/HtsVoice.h"

namespace VoiceCatalog {

namespace {

struct Known {
    const char* stem;
    const char* caption;
};
// The order here is the order in the voice list, since rank() returns the position. The captions
// are UTF-8 and must be read as such.
constexpr std::array<Known, 6> kKnown{{
    {"mei_normal", "女性（標準）"},
    {"mei_happy", "女性（明るい）"},
    {"mei_bashful", "女性（はにかみ）"},
    {"mei_sad", "女性（悲しげ）"},
    {"mei_angry", "女性（怒り）"},
    {"nitech_jp_atr503_m001", "男性"},
}};

// Unknown stems all get 6, one past the last known index, and so sort behind the known voices.
int rank(const QString& stem) {
    for (size_t i = 0; i < kKnown.size(); ++i)
        if (stem == QLatin1String(kKnown[i].stem)) return int(i);
    return int(kKnown.size());
}

}  // namespace

QStringList folders(const QString& executableFolder) {
    if (executableFolder.isEmpty()) return {};
    const QDir bin(executableFolder);
    // The second path is cleaned so that the ".." is resolved: /usr/bin leads to
    // /usr/share/milnea/voices.
    return {bin.filePath(QStringLiteral("voices")),
            QDir::cleanPath(bin.filePath(QStringLiteral("../share/milnea/voices")))};
}

bool openJTalkInstalled() {
    return !HtsVoice::program().isEmpty() && !HtsVoice::dictionary().isEmpty();
}

// An unknown stem serves as its own caption.
QString caption(const QString& stem) {
    for (const Known& k : kKnown)
        if (stem == QLatin1String(k.stem)) return QString::fromUtf8(k.caption);
    return stem;
}

std::vector<Voice> list(const QStringList& folders, bool withOpenJTalk, bool withEspeak) {
    std::vector<Voice> voices;
    if (withOpenJTalk) {
        for (const QString& folder : folders) {
            QDirIterator it(folder, {QStringLiteral("*.htsvoice")}, QDir::Files,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            QStringList files;
            while (it.hasNext()) files << it.next();
            files.sort();  // the same list whatever order the folder gives
            for (const QString& file : files) {
                // Only the last suffix is dropped: a.b.htsvoice has the stem a.b.
                const QString stem = QFileInfo(file).completeBaseName();
                // A file with espeak-ng's name would be indistinguishable from the built-in entry,
                // as voices are looked up by name alone.
                if (stem.isEmpty() || stem == QLatin1String(kEspeak)) continue;
                const bool known = std::any_of(voices.begin(), voices.end(),
                                               [&](const Voice& v) { return v.name == stem; });
                if (!known) voices.push_back({stem, caption(stem), file});
            }
        }
        // The sort must be stable: voices of equal rank keep the order of the folders and, within
        // a folder, of their sorted paths.
        std::stable_sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
            return rank(a.name) < rank(b.name);
        });
    }
    if (withEspeak) voices.push_back({QLatin1String(kEspeak), QLatin1String(kEspeak), QString()});
    return voices;
}

// Goes through the whole list once per wanted name, so the order of the names decides, not the
// order of the list. An empty name is skipped and leads straight to the default.
Voice choose(const std::vector<Voice>& voices, const QString& name) {
    for (const QString& wanted :
         {name, QString::fromLatin1(kDefaultHts), QString::fromLatin1(kEspeak)})
        for (const Voice& v : voices)
            if (!wanted.isEmpty() && v.name == wanted) return v;
    return voices.empty() ? Voice{} : voices.front();
}

Opened open(const std::vector<Voice>& voices, const QString& name) {
    Opened o;
    o.voice = choose(voices, name);
    // choose() has fallen back to another voice. Later parts are appended, so the operator reads
    // the whole chain of reasons.
    if (!name.isEmpty() && o.voice.name != name)
        o.message = QStringLiteral("音声「%1」が見つかりません。").arg(caption(name));
    if (!o.voice.file.isEmpty()) {
        QString error;
        o.synthesiser = HtsVoice::create(o.voice.file, &error);
        if (o.synthesiser) return o;
        o.message += QStringLiteral("音声「%1」を使えません（%2）。").arg(o.voice.caption, error);
        // choose() may return some other voice when espeak-ng is not listed, hence the check of
        // the name. In that case the result keeps the failed voice and has no synthesiser.
        const Voice espeak = choose(voices, QString::fromLatin1(kEspeak));
        if (espeak.name != QLatin1String(kEspeak)) {
            o.message += QStringLiteral("話せる音声がありません。");
            return o;
        }
        o.voice = espeak;
    }
    // Reached either because espeak-ng was chosen from the start or because it replaces a broken
    // HTS voice. An empty list also gets here, with an empty name, and ends in the failure
    // message.
    if (o.voice.name == QLatin1String(kEspeak)) o.synthesiser = EspeakVoice::create();
    if (!o.synthesiser)
        o.message += QStringLiteral("espeak-ng を使えません。");
    else if (!o.message.isEmpty())
        o.message += QStringLiteral("%1 で話します。").arg(o.voice.caption);
    return o;
}

}  // namespace VoiceCatalog
