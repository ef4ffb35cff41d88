/*
 * Runs the ip tool as a child process and moves the test process, once, into a new network
 * namespace with loopback up. The outcome of that first attempt is kept, so every later call
 * reports the same result without trying again.
 */
#include "tests/discovery/PrivateNetwork.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace testnet {

// Copies the arguments into words, which must stay alive until the spawn is done because argv
// points into their buffers. Returns false if the spawn fails, the child is killed by a signal or
// the child exits with a non-zero status.
bool RunIp(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"ip"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ip", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // Retries the wait when a signal interrupts it, so an interrupted wait is not taken for the
    // child's end.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool EnterPrivateNetwork(std::string& why) {
    // These statics make the first call decide. Afterwards entered is set, or failure holds the
    // reason, and neither is ever reset.
    static bool entered = false;
    static std::string failure;
    if (!entered && failure.empty()) {
        // The effective user is checked first, so a run without root gets a readable skip message
        // rather than an errno text from unshare.
        if (geteuid() != 0) {
            failure = "needs root to create a private network namespace";
        } else if (unshare(CLONE_NEWNET) != 0) {
            failure = std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
        } else if (!RunIp({"link", "set", "lo", "up"})) {
            failure = "cannot bring loopback up in the private namespace";
        } else {
            entered = true;
        }
    }
    why = failure;
    return entered;
}

} // namespace testnet
