#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One program per settings file: a hidden lock file beside the settings
// file, held for the whole run, so that two programs quitting together do not
// overwrite each other's settings. A lock left by a program that has died is
// taken over.
class SettingsLock {
  public:
    enum class State {
        Held,       // this program has the file
        InUse,      // another running program has it
        NotLocked,  // no lock can be made there (a read-only folder); nothing to guard
    };

    explicit SettingsLock(const QString& settingsFile);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    State state() const { return state_; }

    static QString lockFileName(const QString& settingsFile);
    // The question the second program asks: start without saving, or not at all.
    static QString inUseQuestion(const QString& settingsFile);

  private:
    std::unique_ptr<QLockFile> lock_;
    State state_ = State::NotLocked;
};
