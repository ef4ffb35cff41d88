/*
 * Covers the single-instance lock: InstanceLockPath picks the lock file's folder from
 * XDG_RUNTIME_DIR, XDG_CACHE_HOME and HOME, and an InstanceLock built for a name reports Owned,
 * HeldElsewhere or Failed. The fixture points XDG_RUNTIME_DIR at a fresh folder so each test's
 * locks live apart. The tests check that a second holder is refused, that releasing or destroying
 * the holder frees the name, that a launched child does not keep it, and that a symbolic link or
 * an unusable folder yields Failed.
 */
#include "platform/shell/InstanceLock.h"

#include "platform/shell/Launcher.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <csignal>
#include <filesystem>
#include <fstream>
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
    // Declared after folder so it can read folder's path; members are initialised in declaration
    // order.
    ScopedVariable runtime{"XDG_RUNTIME_DIR", folder.Path().string()};
};

} // namespace

// A private runtime folder first; otherwise a private folder below the cache home,
// never a shared temporary folder.
TEST(InstanceLockPath, RuntimeFolderWhenPrivateElseAFolderOfTheUsersOwn) {
    ScopedDataHome scratch;
    const std::filesystem::path runtime = scratch.Path() / "run";
    const std::filesystem::path shared = scratch.Path() / "shared";
    const std::filesystem::path cache = scratch.Path() / "cache";
    const std::filesystem::path home = scratch.Path() / "home";
    std::filesystem::create_directory(runtime);
    // Owner-only rights make run a private runtime folder.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(shared);
    // Rights for everyone make shared a runtime folder the lookup must pass over.
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    std::filesystem::create_directory(home);
    // A plain file, for the case whose cache home cannot hold a lock folder.
    std::ofstream(scratch.Path() / "file") << "x";
    struct Case {
        std::optional<std::string> runtime, cache, home;
        std::string expected;
    } cases[] = {
        {runtime, cache, home, runtime / "Nimbrel.lock"},
        {std::nullopt, cache, home, cache / "nimbrel/Nimbrel.lock"},
        {"relative/run", std::nullopt, home, home / ".cache/nimbrel/Nimbrel.lock"},
        {(scratch.Path() / "missing").string(), cache, home, cache / "nimbrel/Nimbrel.lock"},
        {shared, cache, home, cache / "nimbrel/Nimbrel.lock"},
        {std::nullopt, (scratch.Path() / "file").string(), home, ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    // In order: a private runtime folder is used directly; without one the lock goes to a
    // subfolder of the cache home; a relative runtime path with no cache home leads below
    // HOME/.cache; missing or shared runtime folders fall back to the cache home; a file as cache
    // home, or nothing set at all, gives an empty path.
    for (const Case& c : cases) {
        ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", c.runtime);
        ScopedVariable cacheVariable("XDG_CACHE_HOME", c.cache);
        ScopedVariable homeVariable("HOME", c.home);
        // TMPDIR is set so that any fallback to it would make the empty-path cases fail visibly.
        ScopedVariable tmpdir("TMPDIR", "/tmp");
        const std::string path = InstanceLockPath("Nimbrel");
        EXPECT_EQ(path, c.expected) << c.runtime.value_or("(unset)");
        if (!path.empty()) {
            const auto folder = std::filesystem::status(std::filesystem::path(path).parent_path());
            // Every folder the lookup returns, including one it creates, must end up with
            // owner-only rights.
            EXPECT_EQ(folder.permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all) << path;
        }
    }
}

TEST_F(InstanceLockTest, OneHolderAtATimeAndTheNameComesBackOnRelease) {
    InstanceLock first("Nimbrel");
    ASSERT_EQ(first.GetState(), State::Owned);
    // The lock file sits directly in the fixture's runtime folder.
    EXPECT_EQ(first.Path(), (folder.Path() / "Nimbrel.lock").string());
    {
        // A second lock on the same name in the same process is refused, while a different name is
        // independent.
        InstanceLock second("Nimbrel");
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
        InstanceLock other("Other");
        EXPECT_EQ(other.GetState(), State::Owned);
    }
    // After Release the name can be taken again even though first still exists.
    first.Release();
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Owned);
}

TEST_F(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheName) {
    // The optional lets the holder be destroyed at a chosen point while the child keeps running.
    std::optional<InstanceLock> holder(std::in_place, "Nimbrel");
    ASSERT_EQ(holder->GetState(), State::Owned);
    const pid_t child = platform::Launch({"sleep", "30"});
    ASSERT_NE(child, -1);
    // Destroying the holder must free the name even though a child started while it was held is
    // still alive.
    holder.reset();
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Owned);
    // The child is signalled only after the check so it stays alive throughout.
    kill(child, SIGTERM);
}

TEST_F(InstanceLockTest, ALinkOrAMissingFolderIsAFailureNotALock) {
    const auto target = folder.Path() / "target";
    // The lock path is a symbolic link to a missing target; locking must fail rather than follow
    // the link, which would create the target.
    std::filesystem::create_symlink(target, folder.Path() / "Nimbrel.lock");
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));

    // A missing runtime folder and a file as cache home leave no place for the lock.
    ScopedVariable gone("XDG_RUNTIME_DIR", (folder.Path() / "missing").string());
    std::ofstream(folder.Path() / "file") << "x";
    ScopedVariable unusable("XDG_CACHE_HOME", (folder.Path() / "file").string());
    EXPECT_EQ(InstanceLock("Nimbrel").GetState(), State::Failed);
}
