#pragma once

#include <QString>

#include "core/SoundPlayer.h"

// The channel of a name "S1" to "S4", for tables of cases written by name.
inline SoundChannel channelNamed(const QString& name) {
    for (const SoundChannel c : {SoundChannel::Keys, SoundChannel::Stepping,
                                 SoundChannel::Announcement, SoundChannel::Spare})
        if (channelName(c) == name) return c;
    return SoundChannel::Spare;
}
