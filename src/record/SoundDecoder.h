#pragma once

#include <QHash>
#include <QString>
#include <mutex>

#include "record/SoundMix.h"

// Sound files decoded for the recording's track, each once, on a worker: a
// sound is asked for when it starts and mixed a moment later.
class SoundDecoder {
  public:
    // The whole file as the track's samples; null when it cannot be decoded.
    static std::shared_ptr<const Pcm> decode(const QString& path);

    // The file's samples, decoding begun now unless already done or under way.
    PcmFuture sound(const QString& path);

  private:
    std::mutex mutex_;
    QHash<QString, PcmFuture> decoded_;
};
