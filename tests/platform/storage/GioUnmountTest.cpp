/*
 * Tests three GioUnmount helpers. ProgramsOf names processes by program and pid. ProcessesUsing
 * finds the processes holding a folder. UnmountDesktopMount reports its outcome when GIO knows no
 * mount. The tests use real child processes started with posix_spawnp, and each test kills and
 * reaps them at the end.
 */
#include "platform/storage/GioUnmount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(GioUnmount, HoldersAreNamedByProgramAndPidTheGoneLeftOut) {
    const char* argv[] = {"sleep", "30", nullptr};
    pid_t sleeper = -1;
    // The sleeper runs for 30 seconds, so it outlives the checks; it is killed and reaped at the
    // end of the test.
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    pid_t gone = -1;
    const char* quick[] = {"true", nullptr};
    ASSERT_EQ(posix_spawnp(&gone, "true", nullptr, nullptr, const_cast<char**>(quick), environ), 0);
    int status = 0;
    // Reaping the finished child before ProgramsOf runs frees its pid, so no process has that pid
    // and it is expected to be left out.
    waitpid(gone, &status, 0);

    std::string self;
    // /proc/self/comm holds this test program's own name, which ProgramsOf is expected to report
    // for getpid() as "name (pid)".
    std::getline(std::ifstream("/proc/self/comm"), self);
    EXPECT_EQ(ProgramsOf({getpid(), gone, sleeper}),
              (std::vector<std::string>{self + " (" + std::to_string(getpid()) + ")",
                                        "sleep (" + std::to_string(sleeper) + ")"}));
    kill(sleeper, SIGKILL);
    waitpid(sleeper, &status, 0);
}

// A program with a file open in the folder or below it, or working in it, holds
// it; one in a folder whose name merely begins the same does not.
TEST(GioUnmount, ProcessesUsingAFolderAreThoseWithFilesOrWorkInIt) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("nimbrel-holders-" + std::to_string(getpid()));
    const fs::path share = base / "smb-share:server=nas,share=public";
    fs::create_directories(share / "docs");
    // This sibling's name begins with the share's full name, so a plain prefix match would wrongly
    // count it.
    fs::create_directories(base / "smb-share:server=nas,share=public2");
    // The second path climbs out of the share into the sibling, so that file lies outside the
    // share.
    for (const char* file : {"docs/report.txt", "../smb-share:server=nas,share=public2/other.txt"}) {
        std::ofstream(share / file) << "x";
    }
    struct Holder {
        const char* what;
        std::string file; // opened as its standard input; empty: none
        fs::path folder;  // where it works
        bool holds;
    };
    const Holder holders[] = {
        {"a file below", (share / "docs/report.txt").string(), base, true},
        {"its working folder", "", share / "docs", true},
        {"the folder itself", "", share, true},
        {"a sibling folder's file", (base / "smb-share:server=nas,share=public2/other.txt").string(), base, false},
    };
    std::vector<pid_t> pids;
    for (const Holder& h : holders) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!h.file.empty()) {
            // The file is opened as descriptor 0, so the child keeps it open for as long as it
            // sleeps.
            posix_spawn_file_actions_addopen(&actions, 0, h.file.c_str(), O_RDONLY, 0);
        }
        posix_spawn_file_actions_addchdir_np(&actions, h.folder.c_str());
        const char* argv[] = {"sleep", "30", nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawnp(&pid, "sleep", &actions, nullptr, const_cast<char**>(argv), environ), 0) << h.what;
        posix_spawn_file_actions_destroy(&actions);
        pids.push_back(pid);
    }
    // The children have opened and moved before they sleep.
    auto settled = [&] {
        for (pid_t pid : pids) {
            std::string comm;
            std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), comm);
            if (comm != "sleep") {
                return false;
            }
        }
        return true;
    };
    // The comm of a child reads "sleep" only after exec, and exec runs after the open and the
    // chdir. The loop polls up to 200 times at 10 ms, about 2 seconds.
    for (int i = 0; i < 200 && !settled(); ++i) {
        usleep(10000);
    }
    const std::vector<pid_t> found = ProcessesUsing(share.string());
    for (size_t i = 0; i < pids.size(); ++i) {
        // A holder must appear exactly once and a non-holder never, so duplicate pids in the
        // result also fail the test.
        EXPECT_EQ(std::count(found.begin(), found.end(), pids[i]), holders[i].holds ? 1 : 0) << holders[i].what;
    }
    for (pid_t pid : pids) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    fs::remove_all(base);
}

// Where GIO here finds no mount the gio tool decides, as it did before: nothing is
// refused or taken for gone on GIO's word alone.
TEST(GioUnmount, NoMountFoundIsLeftToTheGioTool) {
    // Neither the local temp folder nor the smb URI is expected to be a GIO mount here. Each call
    // gets a 2 second limit.
    for (const std::string& uri :
         {"file://" + std::filesystem::temp_directory_path().string(), std::string("smb://192.0.2.1/share")}) {
        const GioUnmountResult result = UnmountDesktopMount(uri, 2s);
        EXPECT_EQ(result.outcome, GioUnmountResult::Outcome::NoMount) << uri;
        EXPECT_TRUE(result.holders.empty()) << uri;
    }
}

} // namespace
} // namespace platform
