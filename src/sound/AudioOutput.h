#pragma once

#include <QString>

typedef struct _GstElement GstElement;

// Where the channels' sound goes. Without a usable sound device the sound goes
// to a null sink that still keeps real time, so a waited sound takes its length.
namespace AudioOutput {

// The sink element factory of the sound device ("pulsesink", "alsasink"), or
// empty when there is none. Probed once per process, quietly.
QString deviceSinkFactory();

// A new sink: of the given factory, or the real-time null sink when empty.
GstElement* makeSink(const QString& factory);

// True for a sink made by makeSink with an empty factory.
bool isNullSink(GstElement* sink);

// The General MIDI soundfont for MIDI files; empty when none is installed.
QString soundFont();

// Sets up an element a decoder has just made: the MIDI synthesiser gets the
// soundfont and the gain that put it level with a wave file.
void setUpDecoderElement(GstElement* element);

}  // namespace AudioOutput
