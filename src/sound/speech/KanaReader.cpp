#include "sound/speech/KanaReader.h"

#include <mecab.h>

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include "platform/LibraryOnDemand.h"

#define MECAB_FUNCTIONS(F) F(mecab_new2) F(mecab_destroy) F(mecab_sparse_tonode2)
MILNEA_LIBRARY_TABLE(MeCabFunctions, MILNEA_MECAB_SONAME, MECAB_FUNCTIONS)

namespace {

constexpr int kPronunciationField = 8;  // ipadic: ..., base form, reading, pronunciation

bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

KanaReader::KanaReader() : mecab_(functionsOf<MeCabFunctions>()) {
    // Without the library the text is read as it is written, as without the dictionary.
    if (!mecab_) return;
    // The UTF-8 IPA dictionary by its own path, whichever dictionary the
    // system's MeCab chooses by default.
    const char* const dictionaries[] = {"/var/lib/mecab/dic/ipadic-utf8",
                                        "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8",
                                        "/usr/lib/mecab/dic/ipadic-utf8"};
    for (const char* dic : dictionaries) {
        if (!QFileInfo(QLatin1String(dic)).isDir()) continue;
        const QByteArray args = QByteArray("-d ") + dic;
        tagger_ = mecab_->mecab_new2(args.constData());
        if (tagger_) return;
    }
    tagger_ = mecab_->mecab_new2("");
}

KanaReader::~KanaReader() {
    if (tagger_) mecab_->mecab_destroy(tagger_);
}

QString KanaReader::reading(const QString& text) const {
    if (!tagger_ || text.isEmpty()) return text;
    const QByteArray utf8 = text.toUtf8();
    const mecab_node_t* node =
        mecab_->mecab_sparse_tonode2(tagger_, utf8.constData(), size_t(utf8.size()));
    if (!node) return text;
    QString out;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
        // Spaces MeCab skipped before the word separate what they separated.
        if (node->rlength > node->length) out += ' ';
        const QString surface = QString::fromUtf8(node->surface, int(node->length));
        const QList<QByteArray> fields = QByteArray(node->feature).split(',');
        // Numbers stay digits, so that they are read as numbers and not digit by digit.
        if (allDigits(surface) || fields.size() <= kPronunciationField ||
            fields[kPronunciationField] == "*") {
            out += surface;
            continue;
        }
        out += QString::fromUtf8(fields[kPronunciationField]);
    }
    return out;
}
