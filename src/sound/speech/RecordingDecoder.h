#pragma once

#include <QString>

#include "sound/speech/Synthesiser.h"

// A recorded announcement (WAV, MP3, Ogg or FLAC) decoded into mono 16-bit
// samples at kSampleRate for the speech channel. Local files only: the
// decoder refuses any element that reads a network or follows a playlist.
namespace RecordingDecoder {

inline constexpr int kSampleRate = 48000;

// The sound file extensions a recorded line may have.
bool isRecordingName(const QString& text);

// Decodes the file into the sink; false when it could not be read or the sink stopped.
bool decode(const QString& file, const Synthesiser::Sink& sink);

}  // namespace RecordingDecoder
