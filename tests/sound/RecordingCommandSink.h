#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "sound/MediaCommand.h"
#include "sound/MediaCommandSink.h"

// Records every command as its text; answers open commands with openAnswer
// and everything else with 0, or passes the commands on to another sink.
class RecordingCommandSink : public MediaCommandSink {
  public:
    explicit RecordingCommandSink(MediaCommandSink* next = nullptr) : next_(next) {}

    QStringList raw;
    std::vector<int> answers;
    int openAnswer = 0;

    int execute(const MediaCommand& command) override {
        raw.push_back(toText(command));
        int answer = 0;
        if (next_)
            answer = next_->execute(command);
        else if (command.verb == MediaCommand::Verb::Open)
            answer = openAnswer;
        else if (command.whenEnded)
            command.whenEnded();  // nothing plays: ended at once
        answers.push_back(answer);
        return answer;
    }

    bool holds(const QString& alias, const QString& file) const override {
        return next_ && next_->holds(alias, file);
    }

    QStringList commands() const { return raw; }

  private:
    MediaCommandSink* next_;
};
