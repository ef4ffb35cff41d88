#include "platform/storage/GioUnmount.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(GioUnmount, HoldersAreNamedByProgramAndPidTheGoneLeftOut) {
    const char* argv[] = {"sleep", "30", nullptr};
    pid_t sleeper = -1;
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    pid_t gone = -1;
    const char* quick[] = {"true", nullptr};
    ASSERT_EQ(posix_spawnp(&gone, "true", nullptr, nullptr, const_cast<char**>(quick), environ), 0);
    int status = 0;
    waitpid(gone, &status, 0);

    std::string self;
    std::getline(std::ifstream("/proc/self/comm"), self);
    EXPECT_EQ(ProgramsOf({getpid(), gone, sleeper}),
              (std::vector<std::string>{self + " (" + std::to_string(getpid()) + ")",
                                        "sleep (" + std::to_string(sleeper) + ")"}));
    kill(sleeper, SIGKILL);
    waitpid(sleeper, &status, 0);
}

// Where GIO here finds no mount the gio tool decides, as it did before: nothing is
// refused or taken for gone on GIO's word alone.
TEST(GioUnmount, NoMountFoundIsLeftToTheGioTool) {
    for (const std::string& uri :
         {"file://" + std::filesystem::temp_directory_path().string(), std::string("smb://192.0.2.1/share")}) {
        const GioUnmountResult result = UnmountDesktopMount(uri, 2s);
        EXPECT_EQ(result.outcome, GioUnmountResult::Outcome::NoMount) << uri;
        EXPECT_TRUE(result.holders.empty()) << uri;
    }
}

} // namespace
} // namespace platform
