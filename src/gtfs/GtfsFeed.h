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
    // a message in `error`, when it cannot be opened or unpacks to more than
    // the member cap (a read past the cap fails too, whatever the zip says).
    virtual std::unique_ptr<QIODevice> member(const QString& name, QString* error) = 0;

    // Far beyond the largest table of a real feed (about 100 MB), and a
    // bound on what a zip bomb can make the reader unpack.
    static constexpr qint64 kDefaultMemberCap = qint64(1) << 30;
    void setMemberCap(qint64 bytes) { memberCap_ = bytes; }
    qint64 memberCap() const { return memberCap_; }
    // The refusal of a member that unpacks to more than the cap.
    QString tooLarge(const QString& name) const;

  private:
    qint64 memberCap_ = kDefaultMemberCap;
};
