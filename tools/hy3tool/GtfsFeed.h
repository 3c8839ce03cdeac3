#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// A GTFS feed as published: a zip file of CSV members, or a folder of the
// unpacked files. Members are opened one at a time and read as a stream.
class GtfsFeed {
  public:
    virtual ~GtfsFeed() = default;

    // A folder, or else a zip file; null with a message naming the path when
    // it is neither.
    static std::unique_ptr<GtfsFeed> open(const QString& path, QString* error);
    // A zip file held in memory (the bytes must outlive the feed).
    static std::unique_ptr<GtfsFeed> fromZipData(const QByteArray& bytes, QString* error);

    // The member of that name ("stops.txt"), found ignoring case and, in a
    // zip, any folder it was packed in. Null when the feed has none, or, with
    // a message in `error`, when it cannot be opened.
    virtual std::unique_ptr<QIODevice> member(const QString& name, QString* error) = 0;
};
