#pragma once

#include <QHash>
#include <QString>
#include <vector>

// The readings table readings.csv: one "written form,reading" a line (the
// reading in hiragana or katakana), UTF-8 or code page 932 as the broadcast
// data is. Every text is rewritten to its readings before a voice sees it:
// at each place the longest written form that matches wins.
class Readings {
  public:
    static constexpr const char* kFileName = "readings.csv";
    // Larger tables are refused rather than read into memory.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    // Longer written forms are left out, so that a line is rewritten in
    // linear time whatever the table holds.
    static constexpr qsizetype kMaxWrittenLength = 64;

    // The user's own table: readings.csv in the configuration folder 386
    // ($XDG_CONFIG_HOME, else ~/.config).
    static QString userTable();
    // The route folder's table first, then the user's.
    static Readings forFolder(const QString& routeFolder, const QString& userTablePath);

    // Adds the table's lines; a written form already there keeps its
    // reading. A missing file adds nothing; false when a file there could not be read.
    bool addFile(const QString& path);
    void add(const QString& written, const QString& reading);

    QString apply(const QString& text) const;
    // The reading of exactly this written form, or empty.
    QString of(const QString& written) const { return readings_.value(written); }
    bool isEmpty() const { return count_ == 0; }
    int size() const { return count_; }

  private:
    QHash<QString, QString> readings_;
    // The lengths of the written forms by their first character, the longest first.
    QHash<QChar, std::vector<qsizetype>> lengths_;
    int count_ = 0;
};
