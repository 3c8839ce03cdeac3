#pragma once

class OptionsModel;
class SoundChannels;

// The sounds of the first presses (the key sound, the stepping sound) opened
// once on their channels and closed, silently, so that the first press does
// not wait for the decoders and the sound output to load. It costs about
// 5 MB of memory (the decoders, the sound server's client, two playbins) and
// saves some 20 ms on the first key press.
void warmFirstSounds(SoundChannels& sound, const OptionsModel& options);
