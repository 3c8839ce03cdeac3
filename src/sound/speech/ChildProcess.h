#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// A helper program run without a shell: its arguments as given, its input
// from a buffer, its output collected. Usable from any thread (Qt's own
// process class wants a thread with an event loop).
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program with the input already written to it; false when it could not start.
    bool start(const QString& program, const QStringList& arguments, const QByteArray& input);
    // Collects the output until the program ends; goOn is asked every few
    // milliseconds, and false kills the program. True when it ended by itself with 0.
    bool finish(const std::function<bool()>& goOn);
    // Ends the program at once.
    void kill();

    const QByteArray& output() const { return out_; }
    const QByteArray& errors() const { return err_; }

  private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    QByteArray out_;
    QByteArray err_;
};
