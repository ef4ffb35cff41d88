#include "platform/shell/Launcher.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Enough of a command's standard error to say why it failed.
constexpr size_t kErrorTextLimit = 4096;

// Owns the attributes and file actions of one posix_spawn call.
class SpawnSetup {
public:
    // errorFd, when given, becomes the child's standard error.
    explicit SpawnSetup(int errorFd = -1) {
        posix_spawn_file_actions_init(&actions_);
        for (int fd = 0; fd <= 2; ++fd) {
            if (fd == 2 && errorFd >= 0) {
                posix_spawn_file_actions_adddup2(&actions_, errorFd, 2);
            } else {
                posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
            }
        }
        // A descriptor some library opened without close-on-exec (a discovery port, a
        // lock file) must not outlive us in a browser the user keeps open.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        // The caller's threads may block signals or ignore SIGPIPE; the child starts clean.
        posix_spawnattr_init(&attr_);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attr_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attr_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

pid_t Spawn(const std::vector<std::string>& argv, int errorFd) {
    if (argv.empty() || argv.front().empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    SpawnSetup setup(errorFd);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args.front(), setup.Actions(), setup.Attributes(), args.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// One waiting thread per child keeps the caller free and leaves no zombie behind.
void ReapLater(pid_t pid) {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// The child's end, taken without blocking; true when it has ended.
bool Reaped(pid_t pid, int& exitStatus) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        return false;
    }
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// Reads what is there without waiting; false once the stream has ended.
bool ReadSome(int fd, std::string& into) {
    char buffer[1024];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0 && into.size() < kErrorTextLimit) {
        into.append(buffer, size_t(got));
    }
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR));
}

std::string Trimmed(std::string text) {
    text.resize(std::min(text.size(), kErrorTextLimit));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    return text;
}

} // namespace

pid_t Launch(const std::vector<std::string>& argv) {
    const pid_t pid = Spawn(argv, -1);
    if (pid != -1) {
        ReapLater(pid);
    }
    return pid;
}

CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    CommandResult result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return result;
    }
    const pid_t pid = Spawn(argv, pipeFds[1]);
    close(pipeFds[1]);
    if (pid == -1) {
        close(pipeFds[0]);
        return result;
    }
    result.started = true;
    // The child's end wakes the wait through a process descriptor; where the kernel
    // has none, the wait looks again every few milliseconds.
    const int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool errorOpen = true;
    while (!(result.finished = Reaped(pid, result.exitStatus))) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd fds[2] = {{errorOpen ? pipeFds[0] : -1, POLLIN, 0}, {pidFd, POLLIN, 0}};
        const int step = pidFd >= 0 ? int(left.count()) : int(std::min<long long>(left.count(), 10));
        if (poll(fds, pidFd >= 0 ? 2 : 1, step) > 0 && errorOpen && (fds[0].revents & (POLLIN | POLLHUP))) {
            errorOpen = ReadSome(pipeFds[0], result.errorText);
        }
    }
    if (result.finished) {
        // What it wrote before it ended; children it left behind may hold the pipe
        // open, so take only what is there.
        char buffer[1024];
        ssize_t got = 0;
        while (result.errorText.size() < kErrorTextLimit && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            result.errorText.append(buffer, size_t(got));
        }
    } else {
        ReapLater(pid);
    }
    if (pidFd >= 0) {
        close(pidFd);
    }
    close(pipeFds[0]);
    result.errorText = Trimmed(std::move(result.errorText));
    return result;
}

bool OpenUrl(const std::string& target) {
    if (target.empty() || target.front() == '-') {
        return false;
    }
    return Launch({"xdg-open", target}) != -1;
}

} // namespace platform
