/*
 * Exercises process launching: Launch starts a program from an argument vector without a shell and
 * returns at once with its pid or -1, the child having its standard streams on /dev/null, no other
 * inherited descriptors, and its /proc entry gone once it exits. RunCommand waits up to a limit
 * for the exit status and captures standard error; OpenUrl passes a target to xdg-open. Children
 * are observed through /proc, and StubCommands provides fake programs whose recorded arguments the
 * tests read back.
 */
#include "platform/shell/Launcher.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

#include "tests/platform/shell/StubCommands.h"

using namespace std::chrono_literals;

namespace {

// True once the process is gone for good, not left behind as a zombie.
bool WaitUntilReaped(pid_t pid) {
    // Polls every 5 ms for up to 5 seconds; a zombie keeps its /proc entry, so the entry vanishing
    // means the child was reaped, not just ended.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
        if (!std::filesystem::exists("/proc/" + std::to_string(pid))) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    // Reads the whole file; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

TEST(Launcher, ArgumentsReachTheProgramOneByOneWithoutAShell) {
    StubCommands stubs({"record"});
    std::string longName(300, 's');
    // Each argument must arrive as one word; a shell would split the spaces, strip the quotes and
    // run the command substitution.
    ASSERT_NE(platform::Launch({"record", "a b", "$(touch pwned); echo x", "'\"", longName}), -1);
    // Brackets mark each argument's bounds as the stub recorded them.
    EXPECT_EQ(stubs.Calls("record", 1),
              std::vector<std::string>{"[a b][$(touch pwned); echo x]['\"][" + longName + "]"});
    // The file could appear in the working folder only if a shell had run the substitution.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Launcher, ChildGetsDevNullForItsStandardStreamsAndIsReaped) {
    char folder[] = "/tmp/nimbrel-launch-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string out = std::string(folder) + "/fds";
    // The shell reports the streams it was given: $$ is the shell itself, and the
    // pipe only exists in its children.
    pid_t pid = platform::Launch({"sh", "-c", "readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2 | cat >" + out});
    ASSERT_NE(pid, -1);
    // Waiting for the reap also ensures the output file is complete before it is read.
    EXPECT_TRUE(WaitUntilReaped(pid));
    EXPECT_EQ(ReadFile(out), "/dev/null\n/dev/null\n/dev/null\n");
    std::filesystem::remove_all(folder);
}

TEST(Launcher, ChildHasOnlyTheThreeStandardDescriptors) {
    char folder[] = "/tmp/nimbrel-launch-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string out = std::string(folder) + "/fds";
    // Descriptors opened without close-on-exec, as a careless library would.
    int leaky[2];
    ASSERT_EQ(pipe(leaky), 0);
    // A socket as a second kind of descriptor left open across exec.
    const int socketFd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(socketFd, 0);
    // ls lists its own descriptors; the one it reads the folder through is its own.
    pid_t pid = platform::Launch({"sh", "-c", "exec ls -l /proc/self/fd >" + out});
    ASSERT_NE(pid, -1);
    EXPECT_TRUE(WaitUntilReaped(pid));
    // These stay open until the child has ended, so any leak would show in its listing.
    close(leaky[0]);
    close(leaky[1]);
    close(socketFd);

    std::vector<std::string> numbers;
    std::istringstream listing(ReadFile(out));
    // Each line of ls -l ends in 'N -> target'; lines without an arrow, such as the total line,
    // are skipped, as is the descriptor whose target is a /proc/<pid>/fd folder.
    for (std::string line; std::getline(listing, line);) {
        const size_t arrow = line.find(" -> ");
        const std::string target = arrow == std::string::npos ? "" : line.substr(arrow + 4);
        if (target.empty() || (target.rfind("/proc/", 0) == 0 && target.ends_with("/fd"))) {
            continue;
        }
        // The number is the word just before the arrow: in 'lrwx------ ... 1 -> /dev/null' it
        // starts after the last space before ' -> '.
        const size_t start = line.rfind(' ', arrow - 1) + 1;
        numbers.push_back(line.substr(start, arrow - start));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2"})) << ReadFile(out);
    std::filesystem::remove_all(folder);
}

TEST(Launcher, ManyChildrenLeaveNoZombies) {
    std::vector<pid_t> pids;
    // Twenty short-lived children started back to back must all be reaped without the test waiting
    // on any of them.
    for (int i = 0; i < 20; ++i) {
        pids.push_back(platform::Launch({"true"}));
        ASSERT_NE(pids.back(), -1);
    }
    for (pid_t pid : pids) {
        EXPECT_TRUE(WaitUntilReaped(pid)) << pid;
    }
}

TEST(Launcher, DoesNotWaitForTheChild) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = platform::Launch({"sleep", "30"});
    ASSERT_NE(pid, -1);
    // The 2-second bound is far below the child's 30 seconds, so only a launch that does not wait
    // passes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitUntilReaped(pid));
}

TEST(Launcher, UnknownProgramOrEmptyVectorIsNotStarted) {
    // An unknown program, an empty vector and an empty program name all give -1.
    EXPECT_EQ(platform::Launch({"nimbrel-no-such-program"}), -1);
    EXPECT_EQ(platform::Launch({}), -1);
    EXPECT_EQ(platform::Launch({""}), -1);
}

TEST(Launcher, RunCommandWaitsForTheExitStatusAndTheErrorText) {
    StubCommands stubs({"umount"});
    // The stub exits at once within the 5-second limit, and the space keeps the path as one
    // argument.
    const platform::CommandResult stub = platform::RunCommand({"umount", "/mnt/my share"}, 5s);
    EXPECT_TRUE(stub.started && stub.finished);
    EXPECT_EQ(stub.exitStatus, 0);
    EXPECT_EQ(stubs.Calls("umount"), std::vector<std::string>{"[/mnt/my share]"}) << "finished before it returned";

    const platform::CommandResult busy =
        platform::RunCommand({"sh", "-c", "echo 'umount: /mnt/nas: target is busy.' >&2; exit 32"}, 5s);
    EXPECT_TRUE(busy.finished);
    EXPECT_EQ(busy.exitStatus, 32);
    // errorText is the standard error output without its trailing newline.
    EXPECT_EQ(busy.errorText, "umount: /mnt/nas: target is busy.");

    EXPECT_FALSE(platform::RunCommand({"nimbrel-no-such-program"}, 5s).started);
    // A child ended by a signal reports 128 plus the signal number, as shells do; for SIGTERM that
    // is 128 + 15 = 143.
    EXPECT_EQ(platform::RunCommand({"sh", "-c", "kill -TERM $$"}, 5s).exitStatus, 128 + SIGTERM);
}

TEST(Launcher, RunCommandStopsWaitingAtTheLimitAndLeavesTheChildRunning) {
    const auto start = std::chrono::steady_clock::now();
    // A child that hands its standard error on to a grandchild still counts as ended.
    const platform::CommandResult handedOn = platform::RunCommand({"sh", "-c", "sleep 3 & echo started >&2"}, 5s);
    // The background sleep keeps standard error open after sh exits, yet RunCommand returns on
    // sh's exit, well under 2 seconds.
    EXPECT_TRUE(handedOn.finished);
    EXPECT_EQ(handedOn.errorText, "started");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

    // sleep 3 outlasts the 300 ms limit: RunCommand returns with started true and finished false,
    // and the child is left running.
    const platform::CommandResult slow = platform::RunCommand({"sleep", "3"}, 300ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
    EXPECT_GE(waited, 300ms);
    // waited counts from start and so includes the first call; it must stay below the child's 3
    // seconds.
    EXPECT_LT(waited, 3s);
}

TEST(Launcher, OpenUrlHandsTheTargetToXdgOpen) {
    StubCommands stubs({"xdg-open"});
    // Each target reaches the stub as a single argument.
    EXPECT_TRUE(platform::OpenUrl("http://192.168.1.20"));
    EXPECT_TRUE(platform::OpenUrl("smb://192.168.1.20/"));
    // An option-looking target is refused rather than passed on.
    EXPECT_FALSE(platform::OpenUrl("--help"));
    // An empty target is refused too, so only the two accepted calls are recorded.
    EXPECT_FALSE(platform::OpenUrl(""));
    auto calls = stubs.Calls("xdg-open", 2);
    // The calls come from separate children that may record in either order, so the list is sorted
    // before comparing.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"[http://192.168.1.20]", "[smb://192.168.1.20/]"}));
}
