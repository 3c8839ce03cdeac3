#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sound/MediaCommand.h"

class DecodedSound;
class SoundOutput;

// One sound channel, holding one file at a time. Opening a stream on a sound
// server takes longer than a key click may wait, so the channel keeps one
// output playing for its life (SoundOutput) and a press only hands it samples
// decoded before (DecodedSound); the channel's last short files stay decoded
// in memory. A play that stands still is given up, the output is built anew
// on a worker, and the sound is played once more. The GUI thread waits only
// a bounded while for anything that could wait on a sound server or device.
class GstChannel : public QObject {
    Q_OBJECT
  public:
    // An empty sink factory means the real-time null sink.
    explicit GstChannel(const QString& sinkFactory, QObject* parent = nullptr);
    ~GstChannel() override;

    // Loads the file (decoded, or its start when it is long); an answer of MediaCommandError.
    int open(const QString& path, MediaCommand::DeviceType type);
    void close();
    bool isOpen() const { return open_; }
    // Open with the file as opened (the same path text), the file unchanged
    // on disk since (one look at it) and the output ready: a play from the
    // start then needs no new open.
    bool holdsUnchanged(const QString& path) const;

    void stop();
    // Starts playing (from the given time when set); with wait, returns when
    // the sound has ended, running a nested event loop without user input.
    // whenEnded (without wait) is called from the event loop once the play has
    // ended, stopped, been replaced or closed, or was given up as stalled.
    int play(std::optional<qint64> fromMs, bool wait, std::function<void()> whenEnded = {});

    bool isPlaying() const;
    qint64 positionMs() const;
    qint64 durationMs() const;  // of the open file; -1 when not known
    // Buffers the null sink has rendered so far (0 on a sound device).
    int64_t renderedBuffers() const;
    // Steady-clock nanoseconds of the first buffer at the sink since the last
    // play, or 0 while none has come.
    int64_t firstRenderSincePlayNs() const;

    // Plays given up because their sound stood still (outputs rebuilt since).
    int stalls() const { return stalls_; }
    // Sounds played once more on a new output after their play stalled.
    int replaysAfterStall() const { return replays_; }

  signals:
    // Emitted for each end, failure, stop, close or new play; waiting loops recheck.
    void finishedOrClosed();

  private:
    struct FileStamp {
        QString path;
        MediaCommand::DeviceType type = MediaCommand::DeviceType::WaveAudio;
        // The file itself: a file replaced or rewritten changes at least one.
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Decoded {
        FileStamp file;
        std::shared_ptr<DecodedSound> sound;
    };
    static FileStamp stampOf(const QString& path, MediaCommand::DeviceType type);
    // Takes the file's identity, size and time into the stamp; false unless a regular file.
    static bool lookAt(const QString& path, FileStamp& stamp);

    std::shared_ptr<DecodedSound> decoded(const FileStamp& file);
    void keepDecoded(const FileStamp& file, const std::shared_ptr<DecodedSound>& sound);
    // A new output, started; its end listener reports to this channel.
    std::shared_ptr<SoundOutput> newOutput();
    // The output ready to take a play within limitMs; false when it is not.
    bool outputReady(int limitMs);
    void discardOutput();
    void endReached(uint64_t generation, int64_t heldNs);
    void endPlay(uint64_t generation);
    void replayAfterStall();
    void checkReplay();
    // Starts the play and answers its generation; a play given up at once has ended then.
    uint64_t start(std::optional<qint64> fromMs);
    // Calls done once the play has ended, at most lengthMs and a margin (when
    // known) from now: a play still going then is given up as stalled.
    void awaitEnd(uint64_t generation, qint64 lengthMs, std::function<void()> done);
    bool awaitedEndReached() const;
    void checkAwaitedEnd();
    void awaitedEndOverdue();
    // The same, blocking in a nested event loop.
    void waitForEnd(uint64_t generation, qint64 lengthMs);
    bool stalled();
    void giveUpStalledPlay();
    void checkProgress();
    bool ended() const { return endedGeneration_ == playGeneration_; }

    QString sinkFactory_;
    std::shared_ptr<SoundOutput> output_;
    std::vector<Decoded> decoded_;         // the last short files, newest last
    std::shared_ptr<DecodedSound> sound_;  // the open one
    FileStamp file_;
    QString openedPath_;  // as given to open
    bool open_ = false;
    bool playedSinceOpen_ = false;
    int64_t renderedBefore_ = 0;  // by outputs given up
    uint64_t playGeneration_ = 0;
    uint64_t endedGeneration_ = 0;
    int64_t playStartNs_ = 0;
    qint64 playFromMs_ = 0;
    QTimer watch_;  // looks for progress while a sound plays
    QElapsedTimer progress_;
    qint64 lastPosition_ = -2;
    int stalls_ = 0;
    int replays_ = 0;
    int replaysLeft_ = 0;  // for the play now going
    bool pendingReplay_ = false;
    std::shared_ptr<DecodedSound> replaySound_;
    QTimer replayWatch_;
    std::function<void()> whenEnded_;  // of the awaited play
    uint64_t awaitedGeneration_ = 0;
    QTimer endDeadline_;
};
