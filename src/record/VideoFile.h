#pragma once

#include <gst/gst.h>

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

// A video file with one picture and one sound stream, encoded by GStreamer
// as it is written: WebM (VP8 + Opus) or MP4 (H.264 + AAC). Pictures and
// samples come with their places in the file, so the writer never waits for
// real time. The file stays playable if the program dies while writing:
// Matroska is written cluster by cluster, MP4 in one-second fragments.
class VideoFile {
  public:
    enum class Format { WebM, Mp4 };
    struct Setup {
        QString path;
        QSize size;  // of every picture
        int fps = 30;
        Format format = Format::WebM;
    };

    // By the file name's ending: .mp4 (and .m4v) is MP4, anything else WebM.
    static Format formatFor(const QString& path);
    // Whether this machine has the encoders and muxer of the format.
    static bool available(Format format);

    VideoFile() = default;
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // False with a message (error()) when the pipeline cannot be made or the
    // file cannot be opened.
    bool open(const Setup& setup);
    bool isOpen() const { return pipeline_ != nullptr; }
    // The picture number `index` (its time: index / fps). Any picture is
    // converted to the file's size and format.
    bool pushPicture(const QImage& picture, int64_t index);
    // Stereo interleaved 16-bit samples at 48 kHz, the first at sample frame `at`.
    bool pushSamples(const int16_t* samples, int64_t frames, int64_t at);
    // Ends both streams and waits (bounded) until the file is complete.
    bool finish();
    QString error() const { return error_; }

  private:
    bool fail(const QString& message);
    bool checkBus();
    void close();

    Setup setup_;
    GstElement* pipeline_ = nullptr;
    GstElement* video_ = nullptr;
    GstElement* audio_ = nullptr;
    QString error_;
};
