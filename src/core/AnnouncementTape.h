#pragma once

#include "core/TapeLoader.h"
#include "core/TapeOptions.h"

class OperationState;
class QWidget;

// What the operation asks of the announcements: the route's broadcast data,
// a line forward or back and stopping the voice. They report their state
// (speech available, ready to announce, the group's enabling) into the
// operation's state.
class AnnouncementTape : public TapeLoader {
  public:
    // One line forward or back; true when the line reached says the board
    // moves with it. Nothing happens unless the current route's data loaded.
    virtual bool nextLine(const TapeSoundOptions& options) = 0;
    virtual bool previousLine(const TapeSoundOptions& options) = 0;
    virtual void stopSpeaking() = 0;
    virtual bool speechAvailable() const = 0;
    virtual void startSpeech() = 0;
    virtual void releaseSpeech() = 0;
    virtual void showVoiceSettings(QWidget* owner) = 0;
    // Where the state goes; nullptr detaches.
    virtual void reportTo(OperationState* state) = 0;
};
