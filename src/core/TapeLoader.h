#pragma once

#include <QString>

// Loads a route's broadcast data for the announcements. It deals with its own
// failures and never stops route setting.
class TapeLoader {
  public:
    virtual ~TapeLoader() = default;
    virtual void LoadTapeData(const QString& folder, const QString& stem) = 0;
};
