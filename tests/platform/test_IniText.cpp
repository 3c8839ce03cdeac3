/*
 * Writes an ini section with IniText and reads it with QSettings, to show that the quoting and
 * escaping agree with Qt's parser. The values hold what that parser treats specially, such as
 * commas that split lists, a leading @ and backslashes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/IniText.h"

namespace {

// What the writer makes, QSettings reads back exactly.
TEST(IniText, TextsReadBackExactlyThroughQSettings) {
    const QStringList values{"",
                             "mei",
                             "ja/女性 (HTS)",
                             "a, b; c = d # e",
                             "  spaced  ",
                             "@Variant(x)",
                             "@@",
                             "back\\slash \"quoted\"",
                             "line\nbreak\r\ttab",
                             "[section]",
                             "末尾\\"};
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    // Entries are key and ready-made value: "42" goes in as it is, while texts first pass through
    // IniText::text.
    IniText::Entries entries{{"number", "42"}, {"flag", IniText::boolean(true)}};
    for (qsizetype i = 0; i < values.size(); ++i)
        entries.emplace_back(QString("v%1").arg(i), IniText::text(values[i]));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(IniText::section("s", entries));
    // QSettings opens the path by itself, so the buffered bytes must reach the file first.
    f.close();

    const QSettings s(path, QSettings::IniFormat);
    EXPECT_EQ(s.value("s/number").toInt(), 42);
    EXPECT_TRUE(s.value("s/flag").toBool());
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(s.value(QString("s/v%1").arg(i)).toString(), values[i]) << i;
}

}  // namespace
