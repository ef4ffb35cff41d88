#include "platform/shell/InstanceLock.h"

#include "platform/shell/Launcher.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

using platform::shell::InstanceLock;
using platform::shell::InstanceLockPath;
using State = InstanceLock::State;

namespace {

// A fresh folder that serves as XDG_RUNTIME_DIR for one test.
class InstanceLockTest : public testing::Test {
protected:
    ScopedDataHome folder;
    ScopedVariable runtime{"XDG_RUNTIME_DIR", folder.Path().string()};
};

} // namespace

TEST(InstanceLockPath, RuntimeFolderFirstThenAPerUserFileInTheTemporaryFolder) {
    const std::string uid = std::to_string(getuid());
    struct Case {
        std::optional<std::string> runtime;
        std::optional<std::string> tmpdir;
        std::string expected;
    } cases[] = {
        {"/run/user/7", "/var/tmp", "/run/user/7/Nimbrel.lock"},
        {std::nullopt, std::nullopt, "/tmp/Nimbrel-" + uid + ".lock"},
        {"", "/var/tmp", "/var/tmp/Nimbrel-" + uid + ".lock"},
        {"relative/run", "relative/tmp", "/tmp/Nimbrel-" + uid + ".lock"},
    };
    for (const Case& c : cases) {
        ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime);
        ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(InstanceLockPath("Nimbrel"), c.expected) << c.runtime.value_or("(unset)");
    }
}

TEST_F(InstanceLockTest, OneHolderAtATimeAndTheNameComesBackOnRelease) {
    InstanceLock first("Nimbrel");
    ASSERT_EQ(first.GetState(), State::Owned);
    EXPECT_EQ(first.Path(), (folder.Path() / "Nimbrel.lock").string());
    {
        InstanceLock second("Nimbrel");
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
        InstanceLock other("Other");
        EXPECT_EQ(other.GetState(), State::Owned);
    }
    first.Release();
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Owned);
}

TEST_F(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheName) {
    std::optional<InstanceLock> holder(std::in_place, "Nimbrel");
    ASSERT_EQ(holder->GetState(), State::Owned);
    const pid_t child = platform::Launch({"sleep", "30"});
    ASSERT_NE(child, -1);
    holder.reset();
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Owned);
    kill(child, SIGTERM);
}

TEST_F(InstanceLockTest, ALinkOrAMissingFolderIsAFailureNotALock) {
    const auto target = folder.Path() / "target";
    std::filesystem::create_symlink(target, folder.Path() / "Nimbrel.lock");
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));

    ScopedVariable gone("XDG_RUNTIME_DIR", (folder.Path() / "missing").string());
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Failed);
}
