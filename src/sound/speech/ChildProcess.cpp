/*
 * Runs one child program at a time over three pipes: start() spawns it and writes its whole input,
 * finish() drains its two outputs to end of file and reaps it, and kill() ends and reaps it early.
 * pid_ and the two read descriptors are the shared state, with -1 for none, so start() and the
 * destructor can call kill() whether or not a program is running.
 */
#include "sound/speech/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <vector>

extern char** environ;

namespace {

constexpr int kPollMs = 5;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const QString& program, const QStringList& arguments,
                         const QByteArray& input) {
    kill();
    out_.clear();
    err_.clear();
    int in[2], out[2], err[2];
    // Close-on-exec keeps one child from inheriting the pipe ends of another started beside it,
    // which would hold back end of file. The dup2 copies at 0, 1 and 2 lose the flag and stay
    // open.
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return false;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return false;
    }
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> args{path};
    for (const QString& a : arguments) args.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        return false;
    }
    pid_ = pid;
    outFd_ = out[0];
    errFd_ = err[0];
    // The input is small (a clause of a line): the pipe takes it whole. A
    // program that ends without reading it must not kill us.
    ::signal(SIGPIPE, SIG_IGN);
    qsizetype written = 0;
    while (written < input.size()) {
        const ssize_t n =
            ::write(in[1], input.constData() + written, size_t(input.size() - written));
        if (n <= 0) break;
        written += n;
    }
    ::close(in[1]);
    return true;
}

bool ChildProcess::finish(const std::function<bool()>& goOn) {
    if (pid_ < 0) return false;
    char buffer[65536];
    while (outFd_ >= 0 || errFd_ >= 0) {
        if (goOn && !goOn()) {
            kill();
            return false;
        }
        pollfd fds[2];
        nfds_t n = 0;
        for (int fd : {outFd_, errFd_})
            if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
        if (::poll(fds, n, kPollMs) < 0) continue;
        for (nfds_t i = 0; i < n; ++i) {
            // A hang-up counts as readable: read() then gives the remaining bytes or 0, and 0
            // closes the descriptor. Otherwise the loop would never end.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            // After outFd_ is closed it is -1 and matches no polled descriptor, so the other entry
            // still goes to err_.
            const bool isOut = fds[i].fd == outFd_;
            if (got > 0) {
                (isOut ? out_ : err_).append(buffer, qsizetype(got));
            } else {
                closeFd(isOut ? outFd_ : errFd_);
            }
        }
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::kill() {
    closeFd(outFd_);
    closeFd(errFd_);
    // Without this return, ::kill(-1, SIGKILL) would go to every process the user may signal.
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}
