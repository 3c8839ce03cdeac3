// Replays, through every reader of outside input, the demo-made seeds and every
// input kept in tests/corpus/<reader>/ (each once made a reader crash, hang or
// overallocate). A reader that breaks aborts this test.
#include <gtest/gtest.h>

#include <QDir>

#include "FuzzEntries.h"

namespace FuzzEntries {
void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }
}  // namespace FuzzEntries

namespace {

class Corpus : public ::testing::TestWithParam<FuzzEntries::Entry> {};

TEST_P(Corpus, ReaderSurvivesSeedsAndKeptInputs) {
    const FuzzEntries::Entry& e = GetParam();
    const std::vector<QByteArray> seeds = e.seeds(QStringLiteral(MILNEA_SOURCE_DIR));
    EXPECT_FALSE(seeds.empty()) << "no seeds made from the demo data";
    for (const QByteArray& s : seeds) e.run(s);

    const QDir kept(QStringLiteral(MILNEA_SOURCE_DIR "/tests/corpus/") + QLatin1String(e.name));
    for (const QString& file : kept.entryList(QDir::Files, QDir::Name)) {
        SCOPED_TRACE(file.toStdString());
        e.run(FuzzEntries::readFile(kept.filePath(file)));
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, Corpus, ::testing::ValuesIn(FuzzEntries::all()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
