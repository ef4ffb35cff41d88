#include "platform/shell/Launcher.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Owns the attributes and file actions of one posix_spawn call.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        for (int fd = 0; fd <= 2; ++fd) {
            posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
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

} // namespace

pid_t Launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = -1;
    if (posix_spawnp(&pid, args.front(), setup.Actions(), setup.Attributes(), args.data(), environ) != 0) {
        return -1;
    }
    // One waiting thread per child keeps the caller free and leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return pid;
}

void RunHiddenCommand(const std::vector<std::string>& argv) {
    Launch(argv);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool OpenUrl(const std::string& target) {
    if (target.empty() || target.front() == '-') {
        return false;
    }
    return Launch({"xdg-open", target}) != -1;
}

} // namespace platform
