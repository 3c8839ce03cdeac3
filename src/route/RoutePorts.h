#pragma once

#include "sound/TapeLoader.h"

// For route setting without announcements.
class NoTapeLoader : public TapeLoader {
  public:
    void LoadTapeData(const QString&, const QString&) override {}
};
