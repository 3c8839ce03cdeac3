#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/Cp932.h"
#include "sound/MediaCommandSink.h"

// Records every command string; answers open commands with openAnswer and
// everything else with 0, or passes the commands on to another sink.
class RecordingCommandSink : public MediaCommandSink {
  public:
    explicit RecordingCommandSink(MediaCommandSink* next = nullptr) : next_(next) {}

    std::vector<QByteArray> raw;
    std::vector<int> answers;
    int openAnswer = 0;

    int sendCommand(const QByteArray& command) override {
        raw.push_back(command);
        int answer = 0;
        if (next_)
            answer = next_->sendCommand(command);
        else if (command.startsWith("open "))
            answer = openAnswer;
        answers.push_back(answer);
        return answer;
    }

    QStringList commands() const {
        QStringList out;
        for (const QByteArray& c : raw) out << Cp932::decode(c);
        return out;
    }

  private:
    MediaCommandSink* next_;
};
