#pragma once

#include <QString>

// Loads a route's broadcast data for the announcements: <stem>tp.csv in the
// folder as the options give it. It deals with its own failures and never
// stops route setting.
class TapeLoader {
  public:
    virtual ~TapeLoader() = default;
    virtual void loadRoute(const QString& folder, const QString& stem) = 0;
};
