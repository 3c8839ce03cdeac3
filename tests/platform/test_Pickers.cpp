/*
 * Checks three platform helpers on literal strings and on folders made for each test. Description
 * and pattern pairs joined by NULs go in and Qt name filters come out; a text goes in and a local
 * URL comes out if it names an existing folder; a path goes in and the answer is whether a file
 * counts as present. The first two tests loop over tables of input and expected output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FileHelpers.h"
#include "platform/FolderOpen.h"
#include "platform/Pickers.h"

TEST(PickerFilters, NulSeparatedPairsBecomeQtNameFilters) {
    // Built from a QChar because a NUL inside a plain literal would end the text there when it is
    // converted to QString.
    const QString nul(QChar(u'\0'));
    struct Case {
        QString pairs;
        QStringList filters;
    };
    const Case cases[] = {
        {PickerFilters::pairs({{"Waveサウンド(*.wav)", "*.wav"}, {"MP3サウンド(*.mp3)", "*.mp3"}}),
         {"Waveサウンド(*.wav)", "MP3サウンド(*.mp3)"}},
        // A description without its patterns gets them; ";" separates patterns.
        {"Pictures" + nul + "*.jpg;*.jpeg" + nul + nul, {"Pictures (*.jpg *.jpeg)"}},
        {"All" + nul + nul + nul, {"All (*)"}},
        // Without the closing NULs, and with a description left without a pattern.
        {"Plug-in(*.4SP)" + nul + "*.4SP" + nul + "Orphan", {"Plug-in(*.4SP)"}},
        {QString(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PickerFilters::nameFilters(c.pairs), c.filters);
}

TEST(FolderOpen, OnlyAnExistingFolderIsHandedToTheDesktop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath("Fares"));
    ASSERT_TRUE(d.mkpath("停留所♪データ"));  // a name code page 932 cannot hold
    QFile file(d.filePath("run.sh"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    // Resolved, so that the expected URL still matches where the temporary folder is reached
    // through a symbolic link.
    const QString fares = QDir(d.filePath("Fares")).canonicalPath();
    struct Case {
        QString text;
        QString url;  // empty: not opened
    };
    const Case cases[] = {
        {d.filePath("Fares"), QUrl::fromLocalFile(fares).toString()},
        {d.filePath("fares"), QUrl::fromLocalFile(fares).toString()},  // case as on Windows
        {dir.path() + "\\Fares\\", QUrl::fromLocalFile(fares).toString()},
        {d.filePath("停留所♪データ"),
         QUrl::fromLocalFile(QDir(d.filePath("停留所♪データ")).canonicalPath()).toString()},
        {d.filePath("run.sh"), {}},  // a program
        {"/bin/sh", {}},
        {d.filePath("Gone"), {}},
        {"https://example.com/", {}},
        {"file://" + fares, {}},
        {"", {}},
        {"   ", {}},
        {QString(1000, u'あ'), {}},
    };
    for (const Case& c : cases) {
        const QUrl url = FolderOpen::existingFolderUrl(c.text);
        // A refused text gives an invalid URL, compared here as an empty string, which is what {}
        // stands for in the table.
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), c.url)
            << c.text.left(60).toStdString();
        EXPECT_TRUE(!url.isValid() || url.isLocalFile());
    }
}

TEST(FileHelpers, HiddenFilesCountAsMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {".panel.bmp", "panel.bmp"}) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(FileHelpers::exists(QDir(dir.path()).filePath(".panel.bmp")));
    // This spelling was never created, so the answer must be false whether or not case is ignored
    // in the lookup.
    EXPECT_FALSE(FileHelpers::exists(QDir(dir.path()).filePath(".PANEL.bmp")));
    EXPECT_TRUE(FileHelpers::exists(QDir(dir.path()).filePath("panel.bmp")));
}
